#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <vector>

#include "disk/drive_state.h"

// A find's hits as the find window lists them: a vector behind a list
// model, grown in batches (one row insertion per batch, however many hits
// it holds), each row's text made when it is shown.
class FindHitModel : public QAbstractListModel {
    Q_OBJECT

public:
    struct Hit {
        std::uint64_t lba = 0;
        std::uint32_t offset = 0;
    };

    explicit FindHitModel(QObject* parent = nullptr);

    // Empties the list; the rows of the next hits name their cylinder, head
    // and sector on geometry.
    void restart(const DriveGeometry& geometry);
    void append(const std::vector<Hit>& batch);
    [[nodiscard]] const Hit& hit(int row) const { return hits_.at(static_cast<std::size_t>(row)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    DriveGeometry geometry_;
    std::vector<Hit> hits_;
};

// "起始扇区 1  偏移 0  柱面 0 磁头 0 扇区 2": a hit as its row reads.
[[nodiscard]] QString hitText(const DriveGeometry& geometry, const FindHitModel::Hit& hit);
