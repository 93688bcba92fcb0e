/*
 * Keeps a running list of the absolute sectors of the search's hits and hands the whole list to
 * the partition window on each change. Inserted rows are appended; a removal or reset rebuilds the
 * list from the rows left.
 */
#include "inspect/scan_hits.h"

#include <memory>
#include <vector>

#include "disk/chs.h"
#include "inspect/partition_window.h"
#include "widgets/result_list_box.h"

void followScanHits(ResultListBox& hits, const DriveState& drive, PartitionWindow& window) {
    // Shared by both handlers, which are copied into the connections and outlive this call.
    auto lbas = std::make_shared<std::vector<std::uint64_t>>();
    const ResultLineModel& lines = hits.lines();
    const auto added = [lbas, &lines, &drive, &window](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row) {
            // A note among the hits (the sectors past the cylinders) names none.
            if (const auto hit = lines.hitAt(row))
                lbas->push_back(ChsToLba(drive, hit->cylinder, hit->head, hit->sector));
        }
        window.setScanHits(*lbas);
    };
    const auto reread = [lbas, &lines, &window, added] {
        // Cleared first, since added() only appends.
        lbas->clear();
        if (lines.rowCount() > 0) {
            added(QModelIndex(), 0, lines.rowCount() - 1);
        } else {
            window.setScanHits({});
        }
    };
    QObject::connect(&lines, &QAbstractItemModel::rowsInserted, &window, added);
    QObject::connect(&lines, &QAbstractItemModel::rowsRemoved, &window, reread);
    QObject::connect(&lines, &QAbstractItemModel::modelReset, &window, reread);
}
