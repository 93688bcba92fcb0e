#include "widgets/unreadable_summary.h"

#include "disk/chs.h"

namespace {

QString chsText(const DriveGeometry& geometry, std::uint64_t lba) {
    const Chs chs = LbaToChs(geometry, lba);
    return QStringLiteral("柱面 %1 磁头 %2 扇区 %3")
        .arg(chs.cylinder)
        .arg(chs.head)
        .arg(chs.sector);
}

}  // namespace

void UnreadableSummary::add(const UnreadableSectors& range) {
    sectors_ += range.last - range.first + 1;
    ++ranges_;
    if (first_.size() < kRangesShown) first_.push_back(range);
}

QString UnreadableSummary::text(const DriveGeometry& geometry) const {
    QString text = QStringLiteral("%1 个扇区无法读取：").arg(sectors_);
    for (const auto& range : first_) {
        text += QLatin1Char('\n');
        text += range.first == range.last
                    ? QStringLiteral("扇区 %1（%2）")
                          .arg(range.first)
                          .arg(chsText(geometry, range.first))
                    : QStringLiteral("扇区 %1 至 %2（%3 至 %4）")
                          .arg(range.first)
                          .arg(range.last)
                          .arg(chsText(geometry, range.first), chsText(geometry, range.last));
        if (!range.reason.empty())
            text += QStringLiteral("：") + QString::fromStdString(range.reason);
    }
    if (ranges_ > first_.size()) {
        text += QStringLiteral("\n另有 %1 处无法读取。").arg(ranges_ - first_.size());
    }
    return text;
}
