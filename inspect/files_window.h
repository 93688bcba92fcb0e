#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disk/latest_job.h"
#include "files/file_answers.h"
#include "inspect/beside_window.h"
#include "platform/result/result.h"

class DiskBand;
class DriveOwners;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The folders of one partition of the selected drive as a tree, deleted
// entries included, each folder read when it is first expanded. A file
// selected lists its runs of sectors below and marks them on the drive's
// band; activating the file or a run shows its first sector in the main
// window. Opened from the main window, it shows the partition holding the
// sector in view (or the first with a file system it can read); the
// partition window opens it on one partition. Non-modal; closing only hides
// it. Every read is made on a thread of its own: a disk that holds one
// leaves the window saying it is reading, and free; sectors that could not
// be read are said in a line.
class FilesWindow : public BesideWindow {
    Q_OBJECT

public:
    explicit FilesWindow(BesideHost& host, QWidget* parent = nullptr);
    ~FilesWindow() override;

    // Shows partition number of the selected drive (numbered as the
    // partition map numbers it), and the window.
    void openPartition(std::uint32_t number);

    void sectorShown(std::uint64_t lba, const std::vector<std::uint8_t>& bytes) override;
    void driveSelected() override;

    // Handlers.
    void TreeFilesExpand(QTreeWidgetItem* item);
    void TreeFilesChange();
    void TreeFilesActivate(QTreeWidgetItem* item);
    void LstRunsClick();
    void PnlBandClick(int partition);

    // The partition shown, once one is chosen.
    [[nodiscard]] std::optional<std::uint32_t> partition() const { return partition_; }

protected:
    // Opened from the main window: the partition of the sector in view.
    void opened(bool wasHidden) override;

private:
    // A file of the tree: its path and its entry as the folder listed it.
    // A deleted entry may share its path with a live one or another deleted
    // one; its metadata address tells them apart.
    struct ChosenFile {
        std::string path;
        DirectoryEntry entry;
        friend bool operator==(const ChosenFile& a, const ChosenFile& b) {
            return a.path == b.path && a.entry.metadataAddress == b.entry.metadataAddress &&
                   a.entry.deleted == b.entry.deleted;
        }
    };
    // What the window asks of its job in one request: everything still
    // unanswered, since a later request drops an earlier one's reply.
    struct Asked {
        std::uint64_t selection = 0;
        std::optional<std::uint32_t> partition;  // none: the job chooses, near lba
        std::uint64_t nearLba = 0;
        std::vector<std::string> folders;
        std::optional<ChosenFile> file;
    };
    struct Answer {
        std::uint64_t selection = 0;
        std::uint64_t driveSectors = 0;
        std::vector<PartitionPlace> partitions;
        std::optional<std::uint32_t> partition;  // the one answered about; none on no drive
        std::string problem;                     // why its file system cannot be read, else ""
        std::vector<std::pair<std::string, Result<DirectoryListing>>> listings;
        std::optional<std::pair<ChosenFile, Result<FileRuns>>> runs;
        std::vector<SectorRange> unreadable;  // by this answer and those before
    };

    void buildLayout();
    void choosePartition(std::optional<std::uint32_t> number);
    void ask();
    void showAnswer(Answer answer);
    void showLateAnswer();
    void fillFolder(const std::string& path, const Result<DirectoryListing>& listing);
    void showRuns(const ChosenFile& file, const Result<FileRuns>& runs);
    void clearRuns();
    void showBand();
    void noteUnreadable(const std::vector<SectorRange>& ranges);
    void sayReading();
    // The first sector of the file shown below, if it has any.
    [[nodiscard]] std::optional<std::uint64_t> firstSectorShown() const;

    // Controls, named as their object names.
    QLabel* LblPartition;  // "分区 1，文件系统可读" or why not
    QTreeWidget* TreeFiles;
    QLabel* LblFile;  // the file selected: "/docs/report.txt：2048 字节，3 段"
    QTreeWidget* LstRuns;
    QLabel* LblBand;
    DiskBand* PnlBand;
    QLabel* LblUnreadable;  // "无法读取的扇区：2100–2107"

    std::optional<std::uint32_t> partition_;
    std::optional<std::uint32_t> opening_;  // openPartition's, for opened()
    bool choosing_ = false;                 // the job is to choose the partition
    std::vector<std::string> pendingFolders_;
    std::optional<ChosenFile> pendingFile_;
    std::map<std::string, QTreeWidgetItem*> folders_;  // a folder's item by its path; "/" none
    std::optional<ChosenFile> fileShown_;
    std::vector<FileRun> runsShown_;
    std::vector<PartitionPlace> partitions_;
    std::uint64_t driveSectors_ = 0;
    std::vector<SectorRange> unreadable_;
    bool stale_ = true;  // the drive changed while hidden

    // The job's side: the drive's files, kept across requests.
    std::shared_ptr<DriveOwners> files_;
    std::uint64_t selection_ = 0;  // counts the drives selected, for files_ to drop them
    std::uint64_t ticket_ = 0;
    std::unique_ptr<LatestJob<Answer>> job_;
};

inline constexpr char kFilesCaption[] = "文件";
