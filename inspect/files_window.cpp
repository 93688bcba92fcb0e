/*
 * Browses a partition's folders in a tree and shows where the selected entry's bytes lie, as a
 * list of runs and as stripes on the disk band. Choosing a partition, expanding a folder or
 * selecting an entry changes the pending folders and file and calls ask(), which sends them to the
 * job. answerOf works on them there, and showAnswer fills tree, list and band from the reply. What
 * is still pending afterwards is asked for again. folders_ maps a path to the tree item its
 * listing goes under, so it must be reset whenever the tree is cleared.
 */
#include "inspect/files_window.h"

#include <QDateTime>
#include <QLabel>
#include <QTreeWidget>

#include <algorithm>

#include "disk/selected_drive.h"
#include "inspect/disk_band.h"
#include "inspect/drive_owners.h"
#include "inspect/owner_text.h"

namespace {

constexpr int kPathRole = Qt::UserRole;        // the entry's path, as the file system spells it
constexpr int kFolderRole = Qt::UserRole + 1;  // a folder, read when expanded
constexpr int kReadRole = Qt::UserRole + 2;    // its entries are in the tree
constexpr int kEntryRole = Qt::UserRole + 3;   // its metadata address
constexpr int kSequenceRole = Qt::UserRole + 4;
constexpr int kDeletedRole = Qt::UserRole + 5;
constexpr int kTypeRole = Qt::UserRole + 6;
// The same number as kPathRole without a clash: this role is set on rows of LstRuns, the other on
// items of TreeFiles.
constexpr int kSectorRole = Qt::UserRole;  // a run's first sector

// For display only: bytes that are not valid UTF-8 are replaced in the conversion, so a path going
// back to the file system is taken from kPathRole.
QString pathText(const std::string& path) {
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

std::string pathOf(const QTreeWidgetItem* item) {
    return item->data(0, kPathRole).toByteArray().toStdString();
}

std::string childPath(const std::string& folder, const std::string& name) {
    // The root already ends in a slash: "/" and "a" give "/a", while "/a" and "b" give "/a/b".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

QString timeText(std::int64_t seconds) {
    // Zero counts as no time recorded and leaves the column blank instead of showing 1970-01-01.
    // Other values are shown in UTC, so 86400 reads 1970-01-02 00:00:00.
    if (seconds == 0) return {};
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QTreeWidgetItem* itemOf(const DirectoryEntry& entry, const std::string& path) {
    const bool folder = entry.type == EntryType::Directory;
    auto* item =
        new QTreeWidgetItem({pathText(entry.name), folder ? QString() : QString::number(entry.size),
                             timeText(entry.modified), QString::number(entry.metadataAddress),
                             entry.deleted ? QStringLiteral("已删除") : QString()});
    item->setData(0, kPathRole, QByteArray::fromStdString(path));
    item->setData(0, kFolderRole, folder);
    item->setData(0, kEntryRole, QVariant::fromValue<qulonglong>(entry.metadataAddress));
    item->setData(0, kSequenceRole, QVariant::fromValue<uint>(entry.metadataSequence));
    item->setData(0, kDeletedRole, entry.deleted);
    item->setData(0, kTypeRole, static_cast<int>(entry.type));
    // An unread folder has no children yet, and without this it would show no arrow to expand it
    // by.
    if (folder) item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (entry.deleted) item->setForeground(0, Qt::gray);
    return item;
}

// The entry the item was made of, as far as asking its runs needs it.
DirectoryEntry entryOf(const QTreeWidgetItem* item) {
    // Size and times stay at their defaults. The chosen, pending and shown files all get their
    // entry from here, so these gaps do not make the same file compare unequal.
    DirectoryEntry entry;
    entry.name = item->text(0).toStdString();
    entry.metadataAddress = item->data(0, kEntryRole).toULongLong();
    entry.metadataSequence = item->data(0, kSequenceRole).toUInt();
    entry.deleted = item->data(0, kDeletedRole).toBool();
    entry.type = static_cast<EntryType>(item->data(0, kTypeRole).toInt());
    return entry;
}

// Whether any stream of the file still says where its bytes lie.
bool keepsRuns(const FileRuns& runs) {
    return std::any_of(runs.streams.begin(), runs.streams.end(), [](const FileStream& stream) {
        return stream.resident || !stream.runs.empty();
    });
}

// What the job answers: everything asked, over the drive's files it keeps.
// A listing or the runs asked after the request was stopped are left out;
// the window asks for them again.
template <typename Answer, typename Asked>
Answer answerOf(DeviceApi& device, const DriveState& drive, const Asked& asked, DriveOwners& owners,
                const std::stop_token& stop) {
    Answer answer;
    // Sent back so that showAnswer can tell a reply about an earlier drive.
    answer.selection = asked.selection;
    answer.driveSectors = driveSectorsOf(device, drive);
    DriveFiles& files = owners.filesOf(device, drive, asked.selection, answer.driveSectors);
    answer.partitions = files.partitions();
    if (!asked.partition) {
        // The partition holding the sector in view first, then the others
        // in order: the first whose root folder reads.
        std::vector<std::uint32_t> order;
        // Comparing the distance from the start avoids the sum start + sectors, which could
        // overflow; the first test keeps the subtraction from wrapping. With start 2048 and 100
        // sectors, 2147 is inside and 2148 is not.
        for (const PartitionPlace& p : answer.partitions)
            if (asked.nearLba >= p.start && asked.nearLba - p.start < p.sectors)
                order.push_back(p.number);
        // With partitions 1, 2, 3 and the sector in 2, the order is 2, 1, 3. With the sector in
        // none, the empty test lets 1 in and the order is 1, 2, 3.
        for (const PartitionPlace& p : answer.partitions)
            if (order.empty() || p.number != order.front()) order.push_back(p.number);
        for (const std::uint32_t number : order) {
            if (stop.stop_requested()) break;
            Result<DirectoryListing> root = files.listDirectory(number, "/", true);
            if (!root) {
                // Only the first failure is kept, so when no root reads, the window names the
                // preferred partition and its reason. A later success overwrites both.
                if (!answer.partition) {
                    answer.partition = number;
                    answer.problem = root.reason();
                }
                continue;
            }
            answer.partition = number;
            answer.problem.clear();
            answer.listings.emplace_back("/", std::move(root));
            break;
        }
        answer.unreadable = files.unreadable();
        return answer;
    }
    answer.partition = asked.partition;
    for (const std::string& folder : asked.folders) {
        if (stop.stop_requested()) break;
        Result<DirectoryListing> listing = files.listDirectory(*asked.partition, folder, true);
        // Only a failed root makes the whole partition unreadable; a subfolder's failure travels
        // in its own listing.
        if (!listing && folder == "/") answer.problem = listing.reason();
        answer.listings.emplace_back(folder, std::move(listing));
    }
    if (asked.file && !stop.stop_requested())
        // By the entry's own metadata: a deleted name no longer resolves by
        // its path, and a hard link's may resolve to another of its names.
        answer.runs.emplace(
            *asked.file, files.runsOfEntry(*asked.partition, asked.file->path, asked.file->entry));
    answer.unreadable = files.unreadable();
    return answer;
}

}  // namespace

FilesWindow::FilesWindow(BesideHost& host, QWidget* parent)
    : BesideWindow(host, "FmFiles", kFilesCaption, QSize(760, 560), parent),
      files_(std::make_shared<DriveOwners>()) {
    job_ = makeJob<Answer>([this] { showLateAnswer(); });
    buildLayout();
    // The signal carries an index into partitions_, not a partition number.
    connect(PnlBand, &DiskBand::partitionActivated, this,
            [this](int partition) { PnlBandClick(partition); });
}

FilesWindow::~FilesWindow() = default;

void FilesWindow::openPartition(std::uint32_t number) {
    // Set before open(), which calls opened() before it returns, and opened() uses the number up.
    opening_ = number;
    open();
}

void FilesWindow::opened(bool /*wasHidden*/) {
    if (const auto number = std::exchange(opening_, std::nullopt)) {
        // A partition already shown for this drive keeps its tree, with the folders expanded so
        // far.
        if (stale_ || partition_ != number) choosePartition(number);
        return;
    }
    if (stale_ || !partition_) {
        choosePartition(std::nullopt);
        return;
    }
    // Shown already: another partition only when the sector in view lies in it.
    const std::uint64_t lba = host_.sectorInView();
    for (const PartitionPlace& p : partitions_) {
        if (lba >= p.start && lba - p.start < p.sectors && p.number != *partition_) {
            // No number is passed, so the job tries this partition first but can fall back to
            // another if its root does not read.
            choosePartition(std::nullopt);
            return;
        }
    }
}

// The tree does not follow the sector in view; opened() and ask() fetch it from the host when they
// need it.
void FilesWindow::sectorShown(std::uint64_t, const std::vector<std::uint8_t>&) {}

void FilesWindow::driveSelected() {
    // From here on showAnswer drops replies asked for the previous drive. A hidden window only
    // notes that it is stale and reads when it is next opened.
    ++selection_;
    stale_ = true;
    partition_.reset();
    if (isVisible()) choosePartition(std::nullopt);
}

void FilesWindow::choosePartition(std::optional<std::uint32_t> number) {
    stale_ = false;
    partition_ = number;
    choosing_ = !number;
    pendingFolders_.clear();
    // While choosing, no folder is pending: the job lists the root of the partition it settles on
    // by itself.
    if (number) pendingFolders_.push_back("/");
    pendingFile_.reset();
    // The root has no tree item, so it maps to null and fillFolder adds its entries at the top
    // level. The other pointers are dropped because clear() below deletes their items.
    folders_ = {{"/", nullptr}};
    unreadable_.clear();
    LblUnreadable->clear();
    LblUnreadable->hide();
    {
        // Keeps the tree's signals from running handlers while its items are being deleted.
        const QSignalBlocker quiet(TreeFiles);
        TreeFiles->clear();
    }
    clearRuns();
    ask();
}

void FilesWindow::ask() {
    // After a reply found no partition there is nothing to ask about.
    if (!choosing_ && !partition_) return;
    // The job asks the device through a reader of its own, over a copy of
    // the drive: the window never waits for the device. The Sleuth Kit's
    // reads are never stopped half-way (DriveOwners): a later request
    // waits for the folder under way, and its own come next.
    const Asked asked{selection_, choosing_ ? std::nullopt : partition_, host_.sectorInView(),
                      pendingFolders_, pendingFile_};
    // Drive and question are copied and files_ is shared, so the job can go on using them whatever
    // the window does meanwhile. The device is held by reference and must outlive the job's work.
    ticket_ = job_->request([&device = host_.reader().device(), drive = host_.driveState(), asked,
                             files = files_](const std::stop_token& stop) {
        return answerOf<Answer>(device, drive, asked, *files, stop);
    });
    // A quick reply is shown within this call, without the reading text appearing in between.
    // showAnswer may then call ask() again for what is left.
    if (auto answer = awaitBriefly(*job_, ticket_)) {
        showAnswer(std::move(*answer));
        return;
    }
    sayReading();
}

void FilesWindow::sayReading() {
    const QString drive = QString::fromLatin1(host_.driveState().DevicePath);
    LblPartition->setText(
        choosing_ || !partition_
            ? QStringLiteral("%1：正在读取…").arg(drive)
            : QStringLiteral("%1，分区 %2：正在读取…").arg(drive).arg(*partition_));
    if (pendingFile_)
        LblFile->setText(QStringLiteral("%1：正在读取…").arg(pathText(pendingFile_->path)));
}

void FilesWindow::showLateAnswer() {
    if (auto answer = job_->take()) showAnswer(std::move(*answer));
}

void FilesWindow::showAnswer(Answer answer) {
    if (answer.selection != selection_) return;
    partitions_ = std::move(answer.partitions);
    driveSectors_ = answer.driveSectors;
    // The job's pick is adopted only if the window left the choice open; a partition asked for by
    // number stays, even when the reply does not list it.
    if (choosing_) {
        choosing_ = false;
        partition_ = answer.partition;
    }
    const QString drive = QString::fromLatin1(host_.driveState().DevicePath);
    // An empty partition_ equals no number, so place is then the end.
    const auto place =
        std::find_if(partitions_.begin(), partitions_.end(),
                     [&](const PartitionPlace& p) { return p.number == partition_; });
    if (!partition_) {
        LblPartition->setText(QStringLiteral("%1：没有分区").arg(drive));
    } else if (place == partitions_.end()) {
        LblPartition->setText(QStringLiteral("%1：没有分区 %2").arg(drive).arg(*partition_));
    } else if (!answer.problem.empty()) {
        LblPartition->setText(QStringLiteral("%1，分区 %2：读不出文件系统（未知或缺失）")
                                  .arg(drive)
                                  .arg(*partition_));
    } else {
        LblPartition->setText(QStringLiteral("%1，分区 %2：扇区 %3 起，%4 扇区")
                                  .arg(drive)
                                  .arg(*partition_)
                                  .arg(place->start)
                                  .arg(place->sectors));
    }
    // The library's own reason, for whoever wants it, beside the Chinese.
    LblPartition->setToolTip(QString::fromStdString(answer.problem));

    for (const auto& [path, listing] : answer.listings) {
        // A failed listing leaves the pending list too; otherwise the ask() at the end would
        // repeat it for as long as it fails.
        std::erase(pendingFolders_, path);
        fillFolder(path, listing);
    }
    // If another file was selected meanwhile, these runs are not shown and the newer one stays
    // pending for the ask() below.
    if (answer.runs && pendingFile_ == answer.runs->first) {
        pendingFile_.reset();
        showRuns(answer.runs->first, answer.runs->second);
    }
    noteUnreadable(answer.unreadable);
    showBand();
    // Whatever a reply before this one was dropped with is asked again.
    if (!pendingFolders_.empty() || pendingFile_) ask();
}

void FilesWindow::fillFolder(const std::string& path, const Result<DirectoryListing>& listing) {
    const auto found = folders_.find(path);
    if (found == folders_.end()) return;  // a tree read anew since
    QTreeWidgetItem* folder = found->second;
    if (folder) {
        // A folder is filled once; a second reply with the same listing would add its children
        // twice.
        if (folder->data(0, kReadRole).toBool()) return;
        folder->setData(0, kReadRole, true);
    }
    // The folder stays marked as read, so expanding it does not ask again. The root has no row to
    // show this on; LblPartition reports its failure.
    if (!listing) {
        if (folder) {
            folder->setText(4, QStringLiteral("无法读取"));
            folder->setToolTip(4, QString::fromStdString(listing.reason()));
            folder->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        }
        return;
    }
    QList<QTreeWidgetItem*> items;
    for (const DirectoryEntry& entry : listing->entries) {
        const std::string entryPath = childPath(path, entry.name);
        QTreeWidgetItem* item = itemOf(entry, entryPath);
        // Registered so that the subfolder's own listing finds this item when it arrives.
        if (entry.type == EntryType::Directory) folders_.emplace(entryPath, item);
        items << item;
    }
    if (folder) {
        // A folder's size in bytes says little; its count of entries, known
        // once it is read, says more.
        folder->setText(1, QStringLiteral("%1 项").arg(items.size()));
        folder->addChildren(items);
        // itemOf forced the arrow on, and an empty folder would otherwise keep it with nothing to
        // expand.
        if (items.isEmpty())
            folder->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    } else {
        TreeFiles->addTopLevelItems(items);
    }
}

void FilesWindow::TreeFilesExpand(QTreeWidgetItem* item) {
    if (!item->data(0, kFolderRole).toBool() || item->data(0, kReadRole).toBool()) return;
    const std::string path = pathOf(item);
    // Collapsing and expanding a folder again while it is being read must not queue it twice.
    if (std::find(pendingFolders_.begin(), pendingFolders_.end(), path) != pendingFolders_.end())
        return;
    pendingFolders_.push_back(path);
    ask();
}

void FilesWindow::TreeFilesChange() {
    const QList<QTreeWidgetItem*> selected = TreeFiles->selectedItems();
    if (selected.isEmpty()) return;
    const ChosenFile chosen{pathOf(selected.front()), entryOf(selected.front())};
    // Selecting the file already shown, or already asked for, starts no new read.
    if (chosen == fileShown_ || chosen == pendingFile_) return;
    // The old runs go at once, so they do not stand beside a new selection while its reply is
    // awaited.
    clearRuns();
    pendingFile_ = chosen;
    ask();
}

void FilesWindow::TreeFilesActivate(QTreeWidgetItem* item) {
    // Until the selected file's runs have arrived, fileShown_ is empty and activating the item
    // does nothing.
    if (!item || ChosenFile{pathOf(item), entryOf(item)} != fileShown_) return;
    if (const auto first = firstSectorShown()) host_.showSector(*first, std::nullopt);
}

void FilesWindow::LstRunsClick() {
    const QTreeWidgetItem* run = LstRuns->currentItem();
    // Resident and sparse rows carry no sector. The test is for a missing value, not for zero,
    // because 0 is a sector number too.
    if (!run || !run->data(0, kSectorRole).isValid()) return;
    host_.showSector(run->data(0, kSectorRole).toULongLong(), std::nullopt);
}

void FilesWindow::PnlBandClick(int partition) {
    if (partition < 0 || partition >= static_cast<int>(partitions_.size())) return;
    // showBand gives each segment its index in partitions_, which need not follow the numbers:
    // with partitions 1 and 5, index 1 means partition 5.
    const std::uint32_t number = partitions_[static_cast<std::size_t>(partition)].number;
    if (number != partition_) choosePartition(number);
}

std::optional<std::uint64_t> FilesWindow::firstSectorShown() const {
    // The first in the file's order, which need not be the lowest sector on the disk. A file with
    // only resident or sparse parts gives none.
    for (const FileRun& run : runsShown_)
        if (run.kind == RunKind::Sectors) return run.firstSector;
    return std::nullopt;
}

void FilesWindow::clearRuns() {
    fileShown_.reset();
    runsShown_.clear();
    LstRuns->clear();
    LblFile->setText(QStringLiteral("未选中文件"));
    LblFile->setToolTip(QString());
    PnlBand->setMarks({});
}

void FilesWindow::showRuns(const ChosenFile& file, const Result<FileRuns>& runs) {
    clearRuns();
    // Must follow clearRuns(), which resets it. It is set even when the runs cannot be read, so
    // selecting that file again does not repeat the request. For the same reason file must not
    // refer to fileShown_ itself.
    fileShown_ = file;
    const QString path = pathText(file.path);
    if (!runs) {
        LblFile->setText(QStringLiteral("%1：读不出它的扇区").arg(path));
        LblFile->setToolTip(QString::fromStdString(runs.reason()));
        return;
    }
    if (runs->metadataReused) {
        // Its metadata is another file's now: that file's runs are not shown
        // under the deleted name.
        LblFile->setText(QStringLiteral("%1：已删除，其元数据已被重用").arg(path));
        LblFile->setToolTip(QStringLiteral("编号 %1 现属于另一个文件").arg(runs->metadataAddress));
        return;
    }
    // Only a deleted file stops here; an existing file without runs goes on and is reported with 0
    // pieces.
    if (!runs->allocated && !keepsRuns(*runs)) {
        LblFile->setText(QStringLiteral("%1：已删除，文件系统未留下它的扇区段").arg(path));
        return;
    }
    std::vector<BandMark> marks;
    // Counts resident streams and sparse runs too, so it can exceed the marks: one resident
    // stream, one sparse run and two sector runs make 4 pieces and 2 marks.
    int pieces = 0;
    for (const FileStream& stream : runs->streams) {
        const QString name = pathText(stream.name);
        if (stream.resident) {
            // Its bytes lie inside the MFT record: no sectors of its own.
            new QTreeWidgetItem(LstRuns, {QStringLiteral("驻留于 MFT"), QString(),
                                          QStringLiteral("0"), QString::number(stream.size), name});
            ++pieces;
            continue;
        }
        for (const FileRun& run : stream.runs) {
            ++pieces;
            // A sparse run occupies no sectors, so it gets a row but neither a sector to jump to
            // nor a mark.
            if (run.kind == RunKind::Sparse) {
                new QTreeWidgetItem(
                    LstRuns, {QStringLiteral("稀疏"), QString(), QString::number(run.byteInFile),
                              QString::number(run.bytes), name});
                continue;
            }
            auto* line = new QTreeWidgetItem(
                LstRuns, {QString::number(run.firstSector), QString::number(run.sectors),
                          QString::number(run.byteInFile), QString::number(run.bytes), name});
            line->setData(0, kSectorRole, QVariant::fromValue<qulonglong>(run.firstSector));
            runsShown_.push_back(run);
            marks.push_back({run.firstSector, run.sectors});
        }
    }
    LblFile->setText(QStringLiteral("%1：%2 字节，%3 段%4")
                         .arg(path)
                         .arg(runs->size)
                         .arg(pieces)
                         .arg(runs->allocated ? QString() : QStringLiteral("，已删除")));
    PnlBand->setMarks(std::move(marks));
}

void FilesWindow::showBand() {
    std::vector<BandSegment> segments;
    std::vector<QString> names;
    int shownIndex = -1;
    for (std::size_t i = 0; i < partitions_.size(); ++i) {
        const PartitionPlace& p = partitions_[i];
        segments.push_back({BandPiece::Partition, p.start, p.sectors, static_cast<int>(i), false});
        names.push_back(QStringLiteral("分区 %1").arg(p.number));
        if (p.number == partition_) shownIndex = static_cast<int>(i);
    }
    // setSegments moves the focus back to the first segment, so it is called only when the layout
    // differs. The sizes are compared first because std::equal reads as many elements from the
    // second range as the first has.
    if (segments.size() != PnlBand->segments().size() ||
        !std::equal(segments.begin(), segments.end(), PnlBand->segments().begin(),
                    [](const BandSegment& a, const BandSegment& b) {
                        return a.first == b.first && a.sectors == b.sectors;
                    }))
        PnlBand->setSegments(std::move(segments), driveSectors_, std::move(names));
    // If the partition is not among them, the index is -1, which the band ignores, leaving its
    // focus alone.
    PnlBand->setFocusedSegment(shownIndex);
}

void FilesWindow::noteUnreadable(const std::vector<SectorRange>& ranges) {
    bool added = false;
    for (const SectorRange& range : ranges) {
        // The ranges add up over the replies until choosePartition clears them, and a range
        // reported again must not be listed twice.
        if (std::find(unreadable_.begin(), unreadable_.end(), range) != unreadable_.end()) continue;
        unreadable_.push_back(range);
        added = true;
    }
    if (!added) return;
    std::sort(unreadable_.begin(), unreadable_.end(),
              [](const SectorRange& a, const SectorRange& b) { return a.first < b.first; });
    LblUnreadable->setText(unreadableLine(unreadable_));
    LblUnreadable->show();
}
