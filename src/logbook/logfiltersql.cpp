// A filter as a condition of a logbook query. The query only narrows the
// records down; every record it returns is still checked by matches(), so
// a condition here may keep more records than the filter, never fewer.
#include "logbook/logfilter.h"

#include "logbook/logfilternode.h"

#include <algorithm>

namespace cm {

namespace {

using Node = LogFilter::Node;
using filternode::Constant;
using filternode::Op;

void mark(const Node& n, std::vector<bool>& columns)
{
    if (n.column >= 0 && size_t(n.column) < columns.size())
        columns[size_t(n.column)] = true;
    for (const auto& c : n.children)
        mark(*c, columns);
}

// A LIKE pattern that matches at least every text the filter takes as equal
// to `c` (or starting with it). LIKE folds ASCII letters only, and the
// filter's comparison folds every letter: so a character outside ASCII, and
// the letters that non-ASCII characters fold to (K for the Kelvin sign, S
// for the long s), match any one character.
QString likePattern(const Constant& c)
{
    QString p;
    for (const QChar ch : c.text) {
        const ushort u = ch.unicode();
        if (ch.isSurrogate()) {
            if (ch.isHighSurrogate())
                p += u'_';
        } else if (u >= 0x80 || ch.toLower() == u'k' || ch.toLower() == u's') {
            p += u'_';
        } else {
            if (ch == u'\\' || ch == u'%' || ch == u'_')
                p += u'\\';
            p += ch;
        }
    }
    if (c.prefix)
        p += u'%';
    return p;
}

// SQLite refuses an expression nested deeper than 1000 levels, and a chain
// of a OR b OR c ... nests one level per term: parts are joined as a
// balanced tree instead, and a condition that would still be too deep or
// too long is left out (the query then keeps more records, never fewer).
constexpr int MaxDepth = 200;
constexpr size_t MaxBinds = 10000;

struct Condition {
    QString sql;   // empty: no condition
    int depth = 0;
};

Condition joined(const std::vector<Condition>& parts, size_t from, size_t to, const QString& op)
{
    if (to - from == 1)
        return parts[from];
    const size_t middle = from + (to - from) / 2;
    const Condition left = joined(parts, from, middle, op), right = joined(parts, middle, to, op);
    return {u'(' + left.sql + op + right.sql + u')', std::max(left.depth, right.depth) + 1};
}

Condition joined(const std::vector<Condition>& parts, const QString& op)
{
    if (parts.empty())
        return {};
    const Condition c = joined(parts, 0, parts.size(), op);
    return c.depth > MaxDepth ? Condition() : c;
}

// A text that equals one of the constants; a blob value is left to matches().
Condition textCondition(const QString& col, const std::vector<Constant>& values, std::vector<QVariant>& binds)
{
    std::vector<Condition> likes;
    likes.reserve(values.size() + 1);
    for (const Constant& c : values) {
        likes.push_back({col + QStringLiteral(" LIKE ? ESCAPE '\\'"), 1});
        binds.emplace_back(likePattern(c));
    }
    likes.push_back({QStringLiteral("typeof(") + col + QStringLiteral(") = 'blob'"), 1});
    return joined(likes, QStringLiteral(" OR "));
}

QString integerCondition(const QString& col, const Node& n, std::vector<QVariant>& binds)
{
    const char* op = nullptr;
    switch (n.op) {
    case Op::Eq: op = "="; break;
    case Op::Ne: op = "<>"; break;
    case Op::Le: op = "<="; break;
    case Op::Ge: op = ">="; break;
    case Op::Lt: op = "<"; break;
    case Op::Gt: op = ">"; break;
    case Op::In: {
        QStringList marks;
        for (const Constant& c : n.values) {
            marks << QStringLiteral("?");
            binds.emplace_back(c.integer);
        }
        return col + QStringLiteral(" IN (") + marks.join(u',') + u')';
    }
    case Op::IsNull:
    case Op::NotNull: return {};
    }
    binds.emplace_back(n.values.front().integer);
    return col + u' ' + QLatin1String(op) + QStringLiteral(" ?");
}

Condition condition(const Node& n, const std::function<QString(int)>& column, std::vector<QVariant>& binds)
{
    const QString col = column(n.column);
    if (col.isEmpty() || n.values.empty())
        return {};
    switch (n.storeKind) {
    case StoreKind::Text:
        if (n.op == Op::Eq || n.op == Op::In)
            return textCondition(col, n.values, binds);
        return {};
    case StoreKind::Integer: {
        const QString sql = integerCondition(col, n, binds);
        return {sql, sql.isEmpty() ? 0 : 1};
    }
    case StoreKind::Real:
        return {};
    }
    return {};
}

// Empty: no condition (every record may match).
Condition superset(const Node& n, const std::function<QString(int)>& column, std::vector<QVariant>& binds)
{
    const size_t bound = binds.size();
    Condition result;
    switch (n.kind) {
    case Node::Kind::And: {
        std::vector<Condition> parts;
        for (const auto& c : n.children) {
            Condition part = superset(*c, column, binds);
            if (!part.sql.isEmpty())
                parts.push_back(std::move(part));
        }
        result = joined(parts, QStringLiteral(" AND "));
        break;
    }
    case Node::Kind::Or: {
        // Any branch without a condition lets every record through.
        std::vector<Condition> parts;
        for (const auto& c : n.children) {
            Condition part = superset(*c, column, binds);
            if (part.sql.isEmpty()) {
                parts.clear();
                break;
            }
            parts.push_back(std::move(part));
        }
        result = joined(parts, QStringLiteral(" OR "));
        break;
    }
    case Node::Kind::Not:
        break;
    case Node::Kind::Cond:
        result = condition(n, column, binds);
        break;
    }
    if (result.sql.isEmpty() || binds.size() > MaxBinds) {
        binds.resize(bound);
        return {};
    }
    return result;
}

} // namespace

void LogFilter::markColumns(std::vector<bool>& columns) const
{
    if (root_)
        mark(*root_, columns);
}

QString LogFilter::sqlSuperset(const std::function<QString(int col)>& column, std::vector<QVariant>& binds) const
{
    return root_ ? superset(*root_, column, binds).sql : QString();
}

} // namespace cm
