/*
 * Reads the selected drive's partition map in a background job and shows it as a list, a band and
 * a list of checks. readMap makes the request and either shows a quick reply or puts up a reading
 * notice; a later reply comes through showLateMap, and both routes end in showMap. The click
 * handlers index map_.partitions by list row or band segment, so map_, the rows and the segments
 * must change together. stale_ puts off the read while the window is hidden.
 */
#include "inspect/partition_window.h"

#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include <algorithm>

#include "disk/selected_drive.h"
#include "inspect/disk_band.h"
#include "inspect/shown_words.h"
#include "inspect/stoppable_sector_source.h"
#include "inspect/structure_text.h"
#include "structures/model/field_words.h"
#include "structures/model/reader_sector_source.h"
#include "structures/partitions/read_partition_map.h"

namespace {

// The size as the decoders say it ("32.0 MiB", "512 字节"); a count too
// large to multiply out says nothing.
QString sizeText(std::uint64_t sectors, std::uint32_t sectorSize) {
    const auto size = sectorsSize(sectors, sectorSize);
    return size ? shown(*size) : QString();
}

QString partitionName(const MapPartition& p) {
    return QStringLiteral("分区 %1").arg(p.number);
}

}  // namespace

// The job gets showLateMap as its callback for replies that miss the brief wait in readMap.
// buildLayout has to come before the connect, because it creates PicDisk.
PartitionWindow::PartitionWindow(BesideHost& host, QWidget* parent)
    : BesideWindow(host, "FmPartitions", kPartitionCaption, QSize(760, 460), parent) {
    mapRead_ = makeJob<MapRead>([this] { showLateMap(); });
    buildLayout();
    connect(PicDisk, &DiskBand::partitionActivated, this,
            [this](int partition) { PicDiskClick(partition); });
}

PartitionWindow::~PartitionWindow() = default;

// stale_ starts true, so the first opening reads the map, and later ones reuse it until
// driveSelected sets the flag again. The marker is set on every opening because sectorShown
// ignores sectors shown while the window is hidden.
void PartitionWindow::opened(bool /*wasHidden*/) {
    if (stale_) readMap();
    PicDisk->setMarker(host_.sectorInView());
}

// The hits belong to the drive just left, so they are cleared at once, even in a hidden window.
// The map is read now only if the window is visible; otherwise opened() finds stale_ set and reads
// it.
void PartitionWindow::driveSelected() {
    stale_ = true;
    setScanHits({});
    if (isVisible()) readMap();
}

void PartitionWindow::sectorShown(std::uint64_t lba, const std::vector<std::uint8_t>&) {
    if (isVisible()) PicDisk->setMarker(lba);
}

void PartitionWindow::setScanHits(std::vector<std::uint64_t> hits) {
    PicDisk->setHits(std::move(hits));
}

void PartitionWindow::readMap() {
    // Cleared when the read is requested, not when it is answered, so reopening the window during
    // a slow read does not ask again.
    stale_ = false;
    // The job asks the device through a reader of its own, over a copy of
    // the drive: the window never waits for the device. A drive selected
    // since stops it at its next read, so the map of a drive left holds up
    // the next one no longer than the read the device is making.
    const std::uint64_t ticket = mapRead_->request(
        [&device = host_.reader().device(), drive = host_.driveState()](std::stop_token stop) {
            const SectorReader reader(device, drive);
            const std::uint64_t sectors = driveSectorsOf(device, drive);
            const ReaderSectorSource all(reader, drive.BytesPerSector, sectors);
            // source holds only a reference to all, so all must outlive it; both stay on the job's
            // stack until the map is built.
            const StoppableSectorSource source(all, std::move(stop));
            // The drive travels with its map, so showMap takes the path and sector size from the
            // drive that was read, not from the host's current state.
            return MapRead{drive, sectors, readPartitionMap(source)};
        });
    // A reply within the brief wait is shown directly, without a flash of the reading notice.
    if (auto read = awaitBriefly(*mapRead_, ticket)) {
        showMap(std::move(*read));
        return;
    }
    // Nothing is drawn meanwhile: a disk drawn empty would read as free space.
    map_ = {};
    LblTable->setText(QStringLiteral("%1：正在读取分区表…")
                          .arg(QString::fromLatin1(host_.driveState().DevicePath)));
    // The rows go together with map_, so a click during the read finds no partition and does
    // nothing.
    LstPartitions->clear();
    LstChecks->clear();
    // The band's total comes from the host here, since the count made by the job arrives only with
    // the reply.
    PicDisk->setSegments({}, host_.reachableSectors(), {});
    PicDisk->setTableDamaged(false);
}

// take() may hand over nothing, and then the window stays as it is.
void PartitionWindow::showLateMap() {
    if (auto read = mapRead_->take()) showMap(std::move(*read));
}

void PartitionWindow::showMap(MapRead read) {
    const DriveState& drive = read.drive;
    const std::uint64_t sectors = read.sectors;
    // Only the map is moved out of read; drive still refers into it and is used below.
    map_ = std::move(read.map);

    const QString label = map_.label.empty() ? QStringLiteral("无分区表")
                                             : QStringLiteral("分区表 %1，标识 %2")
                                                   .arg(QString::fromStdString(map_.label),
                                                        QString::fromStdString(map_.id));
    LblTable->setText(QStringLiteral("%1：%2 扇区，每扇区 %3 字节；%4")
                          .arg(QString::fromLatin1(drive.DevicePath))
                          .arg(sectors)
                          .arg(drive.BytesPerSector)
                          .arg(label));
    LstPartitions->clear();
    // Rows are added in the order of map_.partitions, so a row's index is also its partition's
    // index, which the click handlers rely on.
    for (const MapPartition& p : map_.partitions) {
        const QString type = QString::fromStdString(p.type);
        // The third column is the last sector, inclusive: a start of 2048 with 2048 sectors ends
        // at 4095.
        auto* line = new QTreeWidgetItem(
            {QString::number(p.number), QString::number(p.start),
             QString::number(p.start + p.sectors - 1), QString::number(p.sectors),
             sizeText(p.sectors, map_.sectorSize),
             p.typeName.empty()
                 ? type
                 : QStringLiteral("%1 %2").arg(type, QString::fromStdString(p.typeName)),
             QString::fromStdString(p.name), QString::fromStdString(p.fileSystem.kind),
             QString::fromStdString(p.fileSystem.label)});
        LstPartitions->addTopLevelItem(line);
    }
    LstChecks->clear();
    for (const Check& check : map_.checks) {
        // Giving LstChecks as the parent already adds the item to the list.
        auto* line = new QListWidgetItem(checkLine(check), LstChecks);
        if (!check.passed) line->setForeground(Qt::red);
    }
    for (const Words& note : map_.notes) LstChecks->addItem(noteLine(note));

    // The band counts in the table's sectors, as the list does.
    const std::uint64_t total = map_.sectorSize == 0 || map_.sectorSize == drive.BytesPerSector
                                    ? sectors
                                    : sectors * drive.BytesPerSector / map_.sectorSize;
    // For 8000 drive sectors of 512 bytes under a table counting in 4096, total is 8000 * 512 /
    // 4096 = 1000.
    std::vector<BandSegment> segments = bandSegments(map_, total);
    // One name for each segment, in the same order; a negative partition index marks free space.
    std::vector<QString> names;
    for (const BandSegment& s : segments)
        names.push_back(
            s.partition < 0
                ? QStringLiteral("空闲")
                : partitionName(map_.partitions[static_cast<std::size_t>(s.partition)]));
    // segments is moved away here, so the names have to be built from it first.
    PicDisk->setSegments(std::move(segments), total, std::move(names));
    PicDisk->setTableDamaged(std::any_of(map_.checks.begin(), map_.checks.end(),
                                         [](const Check& check) { return !check.passed; }));
}

void PartitionWindow::LstPartitionsClick() {
    // With no current item the index is -1, and the click is ignored.
    const int index = LstPartitions->indexOfTopLevelItem(LstPartitions->currentItem());
    if (index >= 0) PicDiskClick(index);
}

void PartitionWindow::setFilesOpener(std::function<void(std::uint32_t number)> open) {
    openFiles_ = std::move(open);
}

void PartitionWindow::LstPartitionsDblClick() {
    const int index = LstPartitions->indexOfTopLevelItem(LstPartitions->currentItem());
    if (!openFiles_ || index < 0 || index >= static_cast<int>(map_.partitions.size())) return;
    // Passes the partition's number, not its row, since the two need not agree.
    openFiles_(map_.partitions[static_cast<std::size_t>(index)].number);
}

void PartitionWindow::PicDiskClick(int partition) {
    // Turns away an index that map_ does not hold, such as one arriving while the map is empty
    // during a read.
    if (partition < 0 || partition >= static_cast<int>(map_.partitions.size())) return;
    host_.showSector(map_.partitions[static_cast<std::size_t>(partition)].start, std::nullopt);
}
