#include "link/port_name_order.h"

#include "link/platform_port_names.h"

#include <algorithm>

namespace {

struct SplitName {
    QStringView prefix;
    QStringView digits; // the trailing decimal number, leading zeros stripped; may be empty
    qsizetype digitCount = 0;
};

SplitName Split(const QString &name)
{
    qsizetype start = name.size();
    while (start > 0 && name.at(start - 1).isDigit() && name.at(start - 1).unicode() < 128)
        --start;
    SplitName s;
    s.prefix = QStringView(name).left(start);
    s.digitCount = name.size() - start;
    qsizetype first = start;
    while (first < name.size() && name.at(first) == QLatin1Char('0'))
        ++first;
    s.digits = QStringView(name).mid(first);
    return s;
}

} // namespace

bool PortNameNaturallyBefore(const QString &a, const QString &b)
{
    const SplitName x = Split(a);
    const SplitName y = Split(b);
    if (const int c = x.prefix.compare(y.prefix); c != 0)
        return c < 0;
    // Numbers of any length compare as numbers: first by their count of significant digits.
    if (x.digits.size() != y.digits.size())
        return x.digits.size() < y.digits.size();
    if (const int c = x.digits.compare(y.digits); c != 0)
        return c < 0;
    // Equal values ("ttyS1" and "ttyS01", or no number at all): the name without a number first.
    if (x.digitCount != y.digitCount)
        return x.digitCount < y.digitCount;
    return a < b;
}

QStringList SortPortNamesNaturally(QStringList names)
{
    std::stable_sort(names.begin(), names.end(), PortNameNaturallyBefore);
    return names;
}

QStringList PortCandidatesFrom(QStringList paths)
{
    paths.removeDuplicates();
    paths = SortPortNamesNaturally(paths);
    return paths.mid(0, MaxPortCandidates);
}

QStringList KeepCallUpDevices(const QStringList &paths)
{
    QStringList kept;
    for (const QString &path : paths) {
        if (!path.startsWith(QLatin1String("/dev/tty.")))
            kept.append(path);
    }
    return kept;
}
