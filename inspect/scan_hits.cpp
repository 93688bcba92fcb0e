#include "inspect/scan_hits.h"

#include <QListWidget>

#include <string_view>
#include <vector>

#include "disk/chs.h"
#include "disk/result_line.h"
#include "inspect/partition_window.h"

namespace {

std::vector<std::uint64_t> hitsOf(const QListWidget& list, const DriveState& drive) {
    std::vector<std::uint64_t> hits;
    for (int row = 0; row < list.count(); ++row) {
        const QByteArray line = list.item(row)->data(Qt::UserRole).toByteArray();
        const Chs hit = ParseResultLine(
            std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
        hits.push_back(ChsToLba(drive, hit.cylinder, hit.head, hit.sector));
    }
    return hits;
}

}  // namespace

void followScanHits(QListWidget& hits, const DriveState& drive, PartitionWindow& window) {
    const auto update = [&hits, &drive, &window] { window.setScanHits(hitsOf(hits, drive)); };
    QAbstractItemModel* lines = hits.model();
    QObject::connect(lines, &QAbstractItemModel::rowsInserted, &window, update);
    QObject::connect(lines, &QAbstractItemModel::rowsRemoved, &window, update);
    QObject::connect(lines, &QAbstractItemModel::modelReset, &window, update);
}
