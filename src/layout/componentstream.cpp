/*
 * Writes and reads the component stream. Writing puts out, for each top-level component, the
 * signature, the class name, the name and the stored properties. These are followed by a zero
 * byte, the nested records of owned children and another zero byte, and a final zero byte closes
 * the list. Reading runs through ListReader: run walks the signed entries, readRecord creates each
 * component and recurses into its children, and readProperty resolves and applies each property
 * while queueing references as fixups. finish runs once after the closing zero: it first sets the
 * queued references, then calls afterLoad on each created component still alive.
 */
#include "layout/componentstream.h"

#include "layout/namedvalues.h"
#include "layout/storedprops.h"
#include "layout/streamvalue.h"
#include "report/componentscope.h"
#include "report/design.h"

#include <cmath>
#include <cstdint>

namespace cm {

namespace {
// These four bytes are written before, and required before, every top-level entry.
constexpr char kSignature[] = "TPF0";
// Both readRecord and skipRecordRest throw StreamError past this depth instead of recursing
// further.
constexpr int kMaxNesting = 64;

// Maps the three property kinds whose integers may be stored as names to their name tables. Any
// other kind gives nullopt, so callers dereference the result only for these three.
std::optional<NamedValueKind> namedKind(PropKind k)
{
    switch (k) {
    case PropKind::Color: return NamedValueKind::Color;
    case PropKind::Cursor: return NamedValueKind::Cursor;
    case PropKind::Charset: return NamedValueKind::Charset;
    default: return std::nullopt;
    }
}
} // namespace

// Example: Button1 owned by Form2 is named "Form2.Button1" from root Form1, and plain "Button1"
// from root Form2. A null target or a target with no owner gives an empty name, which
// writeComponent treats as "do not store".
QString referenceName(const Component* target, const Container* root)
{
    if (!target)
        return {};
    if (target->owner() == root)
        return target->name();
    if (!target->owner())
        return {};
    return target->owner()->name() + u'.' + target->name();
}

// ---------------------------------------------------------------- writing

static void writeStoredValue(ByteWriter& out, const StoredProp& sp, Container* root, const CodePage& cp)
{
    out.shortString(sp.path, cp);
    // A defined value takes precedence over the published info and value, and it is written
    // according to its own kind.
    if (sp.defined) {
        const DefinedValue& d = *sp.defined;
        switch (d.kind) {
        case DefinedValue::Kind::Reals: writeExtendedList(out, d.reals); break;
        case DefinedValue::Kind::Lines: writeStringList(out, d.lines, cp); break;
        case DefinedValue::Kind::Binary: writeBinary(out, d.binary); break;
        case DefinedValue::Kind::Integer: writeInteger(out, d.integer); break;
        }
        return;
    }
    const PropInfo& p = *sp.info;
    const PropValue& v = sp.value;
    switch (p.kind) {
    case PropKind::Integer:
        writeInteger(out, std::get<int64_t>(v));
        break;
    case PropKind::Boolean:
        writeBoolean(out, std::get<bool>(v));
        break;
    case PropKind::Enum: {
        const int64_t ord = std::get<int64_t>(v);
        // An ordinal inside the member list is written as the member's identifier. Any other
        // ordinal, or an enum without a type, is written as a plain integer.
        if (p.enumType && ord >= 0 && ord < p.enumType->members.size())
            writeIdent(out, p.enumType->members[static_cast<int>(ord)]);
        else
            writeInteger(out, ord);
        break;
    }
    case PropKind::Set: {
        QStringList members;
        const uint32_t bits = std::get<SetBits>(v).bits;
        // Only the first 32 members fit in the bits. Example: bits 0b101 with members A, B, C
        // writes [A, C].
        for (int i = 0; p.enumType && i < p.enumType->members.size() && i < 32; ++i) {
            if (bits & (1u << i))
                members << p.enumType->members[i];
        }
        writeSet(out, members);
        break;
    }
    case PropKind::Float:
        writeExtended(out, std::get<Extended>(v));
        break;
    case PropKind::String:
        if (p.shortString)
            writeShortString(out, std::get<QString>(v), cp);
        else
            writeString(out, std::get<QString>(v), cp);
        break;
    case PropKind::Color:
    case PropKind::Cursor:
    case PropKind::Charset: {
        const int64_t i = std::get<int64_t>(v);
        // A value found in the name table is written as its name, otherwise as the integer.
        if (auto name = nameOfValue(*namedKind(p.kind), static_cast<int32_t>(i)))
            writeIdent(out, *name);
        else
            writeInteger(out, i);
        break;
    }
    case PropKind::Reference:
        writeIdent(out, referenceName(std::get<Component*>(v), root));
        break;
    case PropKind::Event:
        writeIdent(out, std::get<EventName>(v).handler);
        break;
    case PropKind::Object:
        break;
    }
}

void writeComponent(ByteWriter& out, Component& component, Container* root, const CodePage& cp)
{
    // The class name is taken as Latin-1 and written before the component name.
    out.shortString(QString::fromLatin1(component.classInfo().name), cp);
    out.shortString(component.name(), cp);
    visitStoredProperties(component, [&](const StoredProp& sp) {
        // A reference to a component that cannot be named is not stored.
        if (sp.info && sp.info->kind == PropKind::Reference &&
            referenceName(std::get<Component*>(sp.value), root).isEmpty())
            return;
        writeStoredValue(out, sp, root, cp);
    });
    // The first zero ends the property list and the second ends the children; the reader expects
    // both in this order.
    out.u8(0);
    for (Component* child : component.childControls()) {
        // Only children owned by root are nested; children owned elsewhere are left out of the
        // stream.
        if (child->owner() == root)
            writeComponent(out, *child, root, cp);
    }
    out.u8(0);
}

void writeComponentList(ByteWriter& out, const std::vector<Component*>& components, Container* root,
                        const CodePage& cp)
{
    for (Component* c : components) {
        out.bytes(QByteArrayView(kSignature, 4));
        writeComponent(out, *c, root, cp);
    }
    // The reader stops at this byte where it would otherwise expect another signature.
    out.u8(0);
}

// ---------------------------------------------------------------- reading

namespace {

// A reference read by name, waiting until every entry exists. The QPointer lets finish skip a
// component destroyed in the meantime.
struct Fixup {
    QPointer<Component> component;
    QString path;
    QString target;
};

// Holds references to the input, the options and the code page, so all three must outlive the
// reader.
class ListReader {
public:
    ListReader(ByteReader& in, const ComponentReadOptions& o, const CodePage& cp)
        : in_(in), o_(o), cp_(cp) {}

    std::vector<Component*> run();

private:
    Component* readRecord(Component* parent, int depth);
    void skipRecordRest(int depth);   // after class and name: properties and children
    void readProperty(Component& c, const QString& path);
    static void checkNumbers(const Component& c, const QString& path, const StreamValue& v);
    struct DefinedTarget {
        Persistent* object = nullptr;
        const DefinedProp* prop = nullptr;
    };
    static DefinedTarget findDefined(Component& c, const QString& path);
    void applyValue(Component& c, const QString& path, const PropertyPath& pp, const StreamValue& v);
    void applyDefined(Component& c, const QString& path, const DefinedTarget& d, const StreamValue& v);
    void error(const QString& message);   // throws unless the hook skips it
    void finish();

    ByteReader& in_;
    const ComponentReadOptions& o_;
    const CodePage& cp_;
    // Kept in creation order, parents before their children, for the afterLoad pass in finish.
    std::vector<QPointer<Component>> created_;
    std::vector<Fixup> fixups_;
};

void ListReader::error(const QString& message)
{
    // The hook returns true to skip the error. When it is skipped, error returns and the caller
    // carries on.
    if (!o_.errorHook || !o_.errorHook(message))
        throw StreamError(message);
}

std::vector<Component*> ListReader::run()
{
    std::vector<Component*> top;
    while (true) {
        if (in_.atEnd())
            throw StreamError(QStringLiteral("unexpected end of data in a component list"));
        // Peeks one byte: a zero closes the list, and anything else is stepped back over so it is
        // read as part of the signature.
        if (static_cast<uint8_t>(in_.bytes(1)[0]) == 0)
            break;
        in_.seek(in_.pos() - 1);
        if (in_.bytesLeft() < 4 || in_.bytes(4) != QByteArrayView(kSignature, 4))
            throw StreamError(QStringLiteral("component entry without the TPF0 signature"));
        // A skipped entry gives null, and perEntry still receives it.
        Component* c = readRecord(o_.parent, 0);
        if (c)
            top.push_back(c);
        if (o_.perEntry)
            o_.perEntry(c);
    }
    // Runs only after the closing zero. A StreamError thrown earlier leaves every fixup and every
    // afterLoad undone.
    finish();
    return top;
}

// Consumes a record that will not be built (an unknown class or a refused name) so the next record
// starts in the right place. Values are still parsed by readValue, so malformed ones still throw.
void ListReader::skipRecordRest(int depth)
{
    // Properties: name + value until an empty name.
    for (QByteArray name = in_.shortStringBytes(); !name.isEmpty(); name = in_.shortStringBytes())
        readValue(in_, cp_);
    // Children: whole records until a zero byte.
    while (true) {
        if (in_.atEnd())
            throw StreamError(QStringLiteral("unexpected end of data in a component"));
        if (static_cast<uint8_t>(in_.bytes(1)[0]) == 0)
            return;
        in_.seek(in_.pos() - 1);
        if (depth + 1 > kMaxNesting)
            throw StreamError(QStringLiteral("components nested too deeply"));
        const uint8_t prefix = static_cast<uint8_t>(in_.bytes(1)[0]);
        // Same prefix handling as in readRecord, except that the position value is not checked.
        if ((prefix & 0xF0) == 0xF0) {
            if (prefix & 2)
                readValue(in_, cp_);
        } else {
            in_.seek(in_.pos() - 1);
        }
        in_.shortStringBytes();
        in_.shortStringBytes();
        skipRecordRest(depth + 1);
    }
}

Component* ListReader::readRecord(Component* parent, int depth)
{
    // Depths 0 to kMaxNesting are allowed, so a root with 64 nested levels below it can be read.
    if (depth > kMaxNesting)
        throw StreamError(QStringLiteral("components nested too deeply"));
    const uint8_t prefix = static_cast<uint8_t>(in_.bytes(1)[0]);
    // A first byte whose high four bits are all set is a prefix; when its bit of value 2 is set, a
    // position value follows and must be an integer. Any other first byte belongs to the class
    // name, so the reader steps back one byte.
    if ((prefix & 0xF0) == 0xF0) {
        if (prefix & 2) {
            const StreamValue pos = readValue(in_, cp_);
            if (!pos.isInteger())
                throw StreamError(QStringLiteral("bad child position in a component record"));
        }
    } else {
        in_.seek(in_.pos() - 1);
    }
    const QString className = in_.shortString(cp_);
    const QString storedName = in_.shortString(cp_);

    const ClassInfo* ci = findLayoutClass(className);
    Component* c = nullptr;
    if (!ci || !ci->create) {
        error(QStringLiteral("unknown class \"%1\"").arg(className));
    } else {
        // The component is created for the reading owner and put into load state before its
        // parent, name and properties are set.
        c = ci->create(o_.owner);
        c->beginLoad();
        if (parent)
            c->setParentControl(parent);
        const QString name = o_.nameHook ? o_.nameHook(storedName) : storedName;
        // A refused name destroys the new component, and the record's rest is then skipped like an
        // unknown class.
        if (!c->setName(name)) {
            destroyComponent(c);
            c = nullptr;
            error(QStringLiteral("invalid component name \"%1\"").arg(name));
        }
    }
    if (!c) {
        skipRecordRest(depth);
        return nullptr;
    }
    // Recorded before its properties and children, so afterLoad reaches parents before children.
    created_.push_back(c);
    // Returns null if the component was destroyed while its properties or children were read.
    QPointer<Component> guard(c);
    for (QString name = in_.shortString(cp_); !name.isEmpty(); name = in_.shortString(cp_))
        readProperty(*c, name);
    while (true) {
        if (in_.atEnd())
            throw StreamError(QStringLiteral("unexpected end of data in a component"));
        if (static_cast<uint8_t>(in_.bytes(1)[0]) == 0)
            break;
        in_.seek(in_.pos() - 1);
        // Children are not collected; they attach through the parent passed down.
        readRecord(c, depth + 1);
    }
    return guard.data();
}

void ListReader::readProperty(Component& c, const QString& path)
{
    // A property this program does not know is stepped over by its type
    // byte, whatever it holds; only known ones are read and checked.
    const PropertyPath published = resolveProperty(c, path);
    // A published property takes precedence; defined properties are searched only when there is
    // none.
    const DefinedTarget defined = published ? DefinedTarget{} : findDefined(c, path);
    if (!published && !defined.prop) {
        // skipValue consumes the value by its type byte, so the stream stays aligned when the
        // error is skipped.
        skipValue(in_);   // structural errors propagate
        error(QStringLiteral("unknown property %1 of %2").arg(path, c.name()));
        return;
    }
    const StreamValue v = readValue(in_, cp_);   // structural errors propagate
    // These checks throw directly instead of going through the error hook, so a refused number
    // never reaches a setter.
    if (o_.checkNumbers)
        checkNumbers(c, path, v);
    if (published)
        applyValue(c, path, published, v);
    else
        applyDefined(c, path, defined, v);
}

void ListReader::checkNumbers(const Component& c, const QString& path, const StreamValue& v)
{
    // Every integer property is 32 bits wide: a larger stored number is damage,
    // never a value to cut down to something else.
    if (v.isInteger() && (v.integer < INT32_MIN || v.integer > INT32_MAX))
        throw StreamError(QStringLiteral("property %1 of %2 is out of range (%3)").arg(path, c.name()).arg(v.integer));
    if (v.isNumber() && !std::isfinite(v.toReal()))
        throw StreamError(QStringLiteral("property %1 of %2 is not a finite number").arg(path, c.name()));
    for (const StreamValue& item : v.items) {
        if (item.isNumber() && !std::isfinite(item.toReal()))
            throw StreamError(QStringLiteral("property %1 of %2 holds a number that is not finite").arg(path, c.name()));
    }
}

// Example: for "Font.Height", "Font" must resolve to an object property with a sub-object, and
// "Height" is then looked up among that object's defined properties. The split uses the last dot,
// so "A.B.C" resolves "A.B" as the object. With no dot the component itself is the target.
ListReader::DefinedTarget ListReader::findDefined(Component& c, const QString& path)
{
    // Not published: the defined properties of the (sub-)object may take it.
    const qsizetype dot = path.lastIndexOf(u'.');
    Persistent* target = &c;
    if (dot >= 0) {
        PropertyPath op = resolveProperty(c, path.left(dot));
        target = (op && op.info->kind == PropKind::Object && op.info->subObject)
                     ? op.info->subObject(*op.object)
                     : nullptr;
    }
    if (!target)
        return {};
    const QStringView name = dot >= 0 ? QStringView(path).mid(dot + 1) : QStringView(path);
    return {target, target->classInfo().findDefined(name)};
}

// A non-empty list of numbers becomes Reals. A list of texts becomes Lines, and an empty list also
// becomes an empty Lines. Binary stays Binary and an integer becomes Integer. A mixed list or any
// other value gives nullopt, which applyDefined reports.
static std::optional<DefinedValue> toDefined(const StreamValue& v)
{
    DefinedValue d;
    switch (v.type) {
    case ValueType::List: {
        bool allNumbers = !v.items.empty();
        bool allTexts = true;
        for (const StreamValue& item : v.items) {
            allNumbers = allNumbers && item.isNumber();
            allTexts = allTexts && item.isText();
        }
        if (allNumbers) {
            d.kind = DefinedValue::Kind::Reals;
            for (const StreamValue& item : v.items)
                d.reals.push_back(item.toReal());
        } else if (allTexts) {
            d.kind = DefinedValue::Kind::Lines;
            for (const StreamValue& item : v.items)
                d.lines << item.text;
        } else {
            return std::nullopt;
        }
        return d;
    }
    case ValueType::Binary:
        d.kind = DefinedValue::Kind::Binary;
        d.binary = v.binary;
        return d;
    default:
        if (v.isInteger()) {
            d.kind = DefinedValue::Kind::Integer;
            d.integer = v.integer;
            return d;
        }
        return std::nullopt;
    }
}

void ListReader::applyValue(Component& c, const QString& path, const PropertyPath& pp, const StreamValue& v)
{
    const PropInfo& p = *pp.info;
    // Left empty when the stored value's type does not fit the property's kind; an empty value is
    // reported below.
    std::optional<PropValue> value;
    switch (p.kind) {
    case PropKind::Integer:
        if (v.isInteger()) value = v.integer;
        break;
    case PropKind::Boolean:
        // Accepts the True and False value types, and also identifiers spelled True or False in
        // any case.
        if (v.type == ValueType::True || v.type == ValueType::False)
            value = v.type == ValueType::True;
        else if (v.type == ValueType::Ident && v.text.compare(u"True", Qt::CaseInsensitive) == 0)
            value = true;
        else if (v.type == ValueType::Ident && v.text.compare(u"False", Qt::CaseInsensitive) == 0)
            value = false;
        break;
    case PropKind::Enum: {
        QString ident = v.text;
        // The True and False value types become identifiers, so enum members named that way can
        // take them.
        if (v.type == ValueType::True) ident = QStringLiteral("True");
        if (v.type == ValueType::False) ident = QStringLiteral("False");
        if ((v.type == ValueType::Ident || v.type == ValueType::True || v.type == ValueType::False) && p.enumType) {
            const int ord = p.enumType->ordinalOf(ident);
            if (ord >= 0) value = int64_t(ord);
        }
        break;
    }
    case PropKind::Set:
        if (v.type == ValueType::Set && p.enumType) {
            SetBits bits;
            for (const QString& m : v.setMembers) {
                const int ord = p.enumType->ordinalOf(m);
                // Example: [A, Z] with members A and B gives bits 1.
                if (ord >= 0 && ord < 32) bits.bits |= 1u << ord;   // unknown members are dropped
            }
            value = bits;
        }
        break;
    case PropKind::Float:
        if (v.isNumber()) value = v.toReal();
        break;
    case PropKind::String:
        if (v.isText()) value = v.text;
        break;
    case PropKind::Color:
    case PropKind::Cursor:
    case PropKind::Charset:
        if (v.isInteger())
            value = v.integer;
        else if (v.type == ValueType::Ident) {
            // An unknown name leaves the value empty, which is reported as an error.
            if (auto n = valueOfName(*namedKind(p.kind), v.text))
                value = int64_t(*n);
        }
        break;
    case PropKind::Reference:
        // Nil clears the reference at once. An identifier is deferred to finish because its target
        // may be read later; the return skips the error report for that case.
        if (v.type == ValueType::Nil) {
            value = static_cast<Component*>(nullptr);
        } else if (v.type == ValueType::Ident) {
            fixups_.push_back(Fixup{&c, path, v.text});
            return;
        }
        break;
    case PropKind::Event:
        if (v.type == ValueType::Nil) value = EventName{};
        else if (v.type == ValueType::Ident) value = EventName{v.text};
        break;
    case PropKind::Object:
        break;
    }
    if (!value || !p.set || !p.set(*pp.object, *value))
        error(QStringLiteral("property %1 of %2 cannot take its value").arg(path, c.name()));
}

void ListReader::applyDefined(Component& c, const QString& path, const DefinedTarget& d, const StreamValue& v)
{
    const std::optional<DefinedValue> dv = toDefined(v);
    // Also refused when the defined property has no setter or its setter returns false.
    if (!dv || !d.prop->set || !d.prop->set(*d.object, *dv))
        error(QStringLiteral("property %1 of %2 cannot take its value").arg(path, c.name()));
}

void ListReader::finish()
{
    // References are resolved only after all entries exist, so a reference may name a component
    // read later.
    for (const Fixup& f : fixups_) {
        if (!f.component)
            continue;
        Component* target = nullptr;
        // Splits at the first dot: "Module.Table" looks for container "Module" in the owner's
        // scope, then for "Table" in it. With no owner, no name resolves.
        const qsizetype dot = f.target.indexOf(u'.');
        if (dot >= 0) {
            Container* other = o_.owner ? o_.owner->scope().find(QStringView(f.target).left(dot)) : nullptr;
            if (other)
                target = other->findComponent(QStringView(f.target).mid(dot + 1));
        } else if (o_.owner) {
            target = o_.owner->findComponent(f.target);
        }
        // A name that resolves to nothing leaves the property empty.
        if (target)
            setProperty(*f.component, f.path, target);
    }
    // afterLoad runs only after every reference is set, skipping components already destroyed.
    for (const QPointer<Component>& c : created_) {
        if (c)
            c->afterLoad();
    }
}

} // namespace

std::vector<Component*> readComponentList(ByteReader& in, const ComponentReadOptions& options,
                                          const CodePage& cp)
{
    // Each call uses its own reader, so fixups and created components never carry over between
    // lists.
    ListReader reader(in, options, cp);
    return reader.run();
}

} // namespace cm
