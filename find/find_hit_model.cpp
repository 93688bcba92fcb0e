/*
 * Keeps a find's hits as list rows. restart and append change the vector between the model's begin
 * and end calls, so attached views stay in step, and data writes a row with the geometry last
 * given to restart.
 */
#include "find/find_hit_model.h"

#include "disk/chs.h"
#include "disk/drive_state.h"

QString hitText(const DriveGeometry& geometry, const FindHitModel::Hit& hit) {
    // A sector after the last whole cylinder has no cylinder, head and sector
    // address: it is said so, never given one that names another place.
    if (hit.lba >= sectorsInCylinders(geometry)) {
        return QString::fromUtf8("起始扇区 %1  偏移 %2  柱面外").arg(hit.lba).arg(hit.offset);
    }
    const Chs chs = LbaToChs(geometry, hit.lba);
    return QString::fromUtf8("起始扇区 %1  偏移 %2  柱面 %3 磁头 %4 扇区 %5")
        .arg(hit.lba)
        .arg(hit.offset)
        .arg(chs.cylinder)
        .arg(chs.head)
        .arg(chs.sector);
}

FindHitModel::FindHitModel(QObject* parent) : QAbstractListModel(parent) {}

void FindHitModel::restart(const DriveGeometry& geometry) {
    beginResetModel();
    geometry_ = geometry;
    hits_.clear();
    // clear alone keeps the vector's capacity, which a long list leaves large.
    hits_.shrink_to_fit();
    endResetModel();
}

void FindHitModel::append(const std::vector<Hit>& batch) {
    if (batch.empty()) return;
    const int first = static_cast<int>(hits_.size());
    // The last row is inclusive: with 3 rows held, a batch of 2 announces rows 3 to 4. An empty
    // batch would put the last row before the first, hence the return above.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(batch.size()) - 1);
    hits_.insert(hits_.end(), batch.begin(), batch.end());
    endInsertRows();
}

int FindHitModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(hits_.size());
}

QVariant FindHitModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    return hitText(geometry_, hits_[static_cast<std::size_t>(index.row())]);
}
