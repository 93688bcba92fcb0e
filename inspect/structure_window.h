#pragma once

#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "disk/latest_job.h"
#include "files/file_answers.h"
#include "inspect/beside_window.h"
#include "structures/model/sector_source.h"
#include "structures/model/structure.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class DriveOwners;

// What the sector in the main window's view is: its kind, primary or backup,
// the tree of its fields and the checks. It follows the main window while it
// is shown. A field selected marks its bytes in the hex view; a byte clicked
// there selects its field; a field that points to a sector moves the main
// window there, as locating does. Non-modal; closing only hides it. What a
// sector is may take reads of other sectors (a backup, the partition map):
// they are made on a thread of its own, and a disk that holds them leaves the
// window saying it is reading, never another sector's fields, and free. A
// sector that is no structure says whose it is: the file whose data lies
// there, what the file system keeps there, or that it is free.
class StructureWindow : public BesideWindow {
    Q_OBJECT

public:
    explicit StructureWindow(BesideHost& host, QWidget* parent = nullptr);
    ~StructureWindow() override;

    void sectorShown(std::uint64_t lba, const std::vector<std::uint8_t>& bytes) override;
    void driveSelected() override;

    // Handlers.
    void TreeFieldsChange();
    void BtnFollowClick();
    void VstByteClick(std::uint32_t byteOffset);

    [[nodiscard]] const Structure& shown() const { return structure_; }

protected:
    void hideEvent(QHideEvent* event) override;
    // Describes the sector in view, when the window was hidden.
    void opened(bool wasHidden) override;

private:
    struct Described {
        std::uint64_t lba = 0;
        std::uint64_t driveSectors = 0;  // asked of the device once per drive selected
        Structure structure;
        std::optional<Failure<ReadFailure>> unreadable;  // why the sector itself was not read
        std::optional<SectorOwner> owner;                // asked only of a sector of no structure
    };

    void buildLayout();
    void describe(std::uint64_t lba, const std::vector<std::uint8_t>& bytes);
    void request(std::uint64_t lba, const std::vector<std::uint8_t>& bytes);
    void showDescription(const Described& described);
    void showLateDescription();
    void fillTree();
    void fillChecks();
    void fillOwner(const std::optional<SectorOwner>& owner);
    void fillOwnerText(const QString& text);
    // While a description waits for the walk that indexes a partition's
    // files: how far the walk has got, in the owner line.
    void showIndexing();
    const QTreeWidgetItem* selectedField() const;
    QTreeWidgetItem* innermostAt(QTreeWidgetItem* parent, std::uint32_t byteOffset) const;

    // Controls, named as their object names.
    QLabel* LblHeading;  // the sector and what it is: "扇区 0：主引导记录 (mbr)，主"
    QLabel* LblOwner;  // whose a sector of no structure is: "属于文件 /a（文件内偏移 0）"
    QTreeWidget* TreeFields;
    QLabel* LblChecks;
    QListWidget* LstChecks;
    QPushButton* BtnFollow;

    Structure structure_;
    QStringList shownChecks_;
    std::optional<std::uint64_t> driveSectors_;  // the drive's, once a description told it
    std::optional<std::uint64_t> awaited_;       // the sector whose description is under way
    std::uint64_t ticket_ = 0;                   // its request
    // The job's side: the drive's files, walked once, kept across requests.
    std::shared_ptr<DriveOwners> owners_;
    std::uint64_t selection_ = 0;  // counts the drives selected, for owners_ to drop the files
    QTimer* indexingTimer_;        // ticks while a description is awaited
    std::unique_ptr<LatestJob<Described>> description_;
};

inline constexpr char kStructureCaption[] = "结构";
inline constexpr char kFollowCaption[] = "转到(&G)";
