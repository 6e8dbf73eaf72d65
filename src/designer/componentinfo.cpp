/*
 * Builds the one-line description of a component that the designer's info line shows. It gives a
 * kind word and the name, then detail that depends on the kind (data field and data set, file
 * name, shape, system data or band type), then the zoomed position. Kinds whose detail is an
 * enumeration look up their words in the runtime messages, through fixed key tables indexed by the
 * enumeration's value.
 */
#include "designer/componentinfo.h"

#include "designer/designobjects.h"
#include "layout/runtimemessages.h"
#include "report/design.h"

#include <array>

namespace cm {

namespace {

// Maps an enumeration value to its message key by position. A value outside the table gives empty
// text instead of reading past the end.
template <size_t N>
QString keyText(const RuntimeMessages& messages, const std::array<const char16_t*, N>& keys, int ordinal)
{
    if (ordinal < 0 || size_t(ordinal) >= N)
        return QString();
    return messages.text(QStringView(keys[size_t(ordinal)]));
}

QString dataPart(const QString& field, const TDataSetComponent* dataSet)
{
    // Both callers pass a non-null data set; the field is shown by its label in that data set.
    return QStringLiteral(" (Field:") + fieldLabel(dataSet, field) + QStringLiteral(", Database:") +
           dataSet->name() + u')';
}

// keyText indexes these tables by the enumeration's value, so each key's position is the value it
// names.
constexpr std::array<const char16_t*, 6> kShapeKeys{u"ShapeRectangle",      u"ShapeCircle",
                                                    u"ShapeVerticalLine",   u"ShapeHorizontalLine",
                                                    u"ShapeTopBottomLines", u"ShapeLeftRightLines"};
constexpr std::array<const char16_t*, 7> kSysdataKeys{u"SysdataTime",          u"SysdataDate",
                                                      u"SysdataDateTime",      u"SysdataPagenumber",
                                                      u"SysdataReporttitle",   u"SysdataDetailcounter",
                                                      u"SysdataDetailnumber"};
constexpr std::array<const char16_t*, 11> kBandKeys{
    u"BandTitle",       u"BandPageheader",  u"BandDetail",       u"BandPagefooter",
    u"BandSummary",     u"BandGroupheader", u"BandGroupfooter",  u"BandSubDetail",
    u"BandColumnheader", u"BandOverlay",    u"BandChildband"};

} // namespace

QString describeComponent(Component& c, const RuntimeMessages& messages)
{
    const QString name = c.name();
    QString text;
    // The tests run in this order, and only the first one that matches is used.
    if (dynamic_cast<TQRMemo*>(&c)) {
        text = QStringLiteral("Memo ") + name;
    } else if (auto* dbImage = dynamic_cast<TQRDBImage*>(&c)) {
        text = QStringLiteral("Database image ") + name;
        if (dbImage->dataSet)
            text += dataPart(dbImage->dataField, dbImage->dataSet);
    } else if (dynamic_cast<TQRImage*>(&c)) {
        // An image that is not a design image shows an empty file name.
        auto* designImage = dynamic_cast<TQRDesignImage*>(&c);
        text = QStringLiteral("Image ") + name + QStringLiteral(" (Filename:") +
               (designImage ? designImage->filename : QString()) + u')';
    } else if (auto* shape = dynamic_cast<TQRShape*>(&c)) {
        text = QStringLiteral("Shape ") + name + QStringLiteral(" (") + keyText(messages, kShapeKeys, int(shape->shape)) +
               u')';
    } else if (auto* sys = dynamic_cast<TQRSysData*>(&c)) {
        text = QStringLiteral("Systemdata ") + name + QStringLiteral(" (Data:") +
               keyText(messages, kSysdataKeys, int(sys->data())) + u')';
    } else if (auto* band = dynamic_cast<TQRCustomBand*>(&c)) {
        // Bands return here, without a position.
        return QStringLiteral("Band ") + name + QStringLiteral(" (Bandtype:") +
               keyText(messages, kBandKeys, int(band->bandType())) + u')';
    } else if (auto* dbText = dynamic_cast<TQRDBText*>(&c)) {
        text = QStringLiteral("Datafield ") + name;
        if (dbText->dataSet)
            text += dataPart(dbText->dataField(), dbText->dataSet);
    } else if (auto* expr = dynamic_cast<TQRExpr*>(&c)) {
        text = QStringLiteral("Expression ") + name + QStringLiteral(" : ") + expr->expression();
    } else if (dynamic_cast<TQRLabel*>(&c)) {
        // A component of none of these kinds gets only the position part, e.g. "  [Position:
        // 10/20]".
        text = QStringLiteral("Label ") + name;
    }
    // Left and Top as the layout stores them: pixels at the report's zoom.
    const QRect at = c.zoomedBounds();
    return text + QStringLiteral("  [Position: ") + QString::number(at.left()) + u'/' + QString::number(at.top()) +
           u']';
}

} // namespace cm
