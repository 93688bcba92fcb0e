#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "disk/latest_job.h"
#include "inspect/beside_window.h"
#include "structures/partitions/partition_map.h"

class DiskBand;
class QLabel;
class QListWidget;
class QTreeWidget;

// The selected drive's partition map twice: as a list and as a band, with
// the sector in view marked on it, the search's hits as ticks and the table's
// damage said. A click on a line or a segment shows the partition's first
// sector in the main window; a line double-clicked, or 文件 in its context
// menu, opens the partition's files (setFilesOpener). It follows the drive chosen there. Non-modal;
// closing only hides it. The map is read on a thread of its own: a disk that
// holds a read leaves the window saying it is reading, and free.
class PartitionWindow : public BesideWindow {
    Q_OBJECT

public:
    explicit PartitionWindow(BesideHost& host, QWidget* parent = nullptr);
    ~PartitionWindow() override;

    // The search's hits, as absolute sectors; an empty list clears them.
    void setScanHits(std::vector<std::uint64_t> hits);

    void sectorShown(std::uint64_t lba, const std::vector<std::uint8_t>& bytes) override;
    void driveSelected() override;

    // What opens the files window on a partition, by its number; none
    // leaves the partitions' lines without that command.
    void setFilesOpener(std::function<void(std::uint32_t number)> open);

    // Handlers.
    void LstPartitionsClick();
    void LstPartitionsDblClick();
    void PicDiskClick(int partition);

    [[nodiscard]] const PartitionMap& shown() const { return map_; }

protected:
    // Reads the selected drive's map, when it changed, and marks the sector in view.
    void opened(bool wasHidden) override;

private:
    // A map as read, with the drive it was read from.
    struct MapRead {
        DriveState drive;
        std::uint64_t sectors = 0;
        PartitionMap map;
    };

    void buildLayout();
    void readMap();
    void showMap(MapRead read);
    void showLateMap();

    // Controls, named as their object names.
    QLabel* LblTable;
    QTreeWidget* LstPartitions;
    QLabel* LblPicture;
    DiskBand* PicDisk;
    QLabel* LblChecks;
    QListWidget* LstChecks;

    PartitionMap map_;
    std::function<void(std::uint32_t)> openFiles_;
    bool stale_ = true;  // the drive changed while hidden
    std::unique_ptr<LatestJob<MapRead>> mapRead_;
};

inline constexpr char kPartitionCaption[] = "分区";
inline constexpr char kPartitionFilesCommand[] = "文件(&L)";
