#include "widgets/result_line_model.h"

#include <QByteArray>
#include <QString>

#include "platform/code_page.h"

void ResultLineModel::append(std::string_view gbkLine, std::optional<Chs> hit) {
    bytes_.append(gbkLine);
    ends_.push_back(bytes_.size());
    hits_.push_back(hit);
}

void ResultLineModel::commitRows() {
    const int total = static_cast<int>(ends_.size());
    if (total == rows_) return;
    beginInsertRows(QModelIndex(), rows_, total - 1);
    rows_ = total;
    endInsertRows();
}

void ResultLineModel::clear() {
    beginResetModel();
    bytes_.clear();
    ends_.clear();
    hits_.clear();
    rows_ = 0;
    endResetModel();
}

std::string_view ResultLineModel::gbkLine(int row) const {
    if (row < 0 || row >= rows_) return {};
    const std::size_t begin = row == 0 ? 0 : ends_[static_cast<std::size_t>(row) - 1];
    return std::string_view(bytes_).substr(begin, ends_[static_cast<std::size_t>(row)] - begin);
}

std::optional<Chs> ResultLineModel::hitAt(int row) const {
    if (row < 0 || row >= rows_) return std::nullopt;
    return hits_[static_cast<std::size_t>(row)];
}

int ResultLineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant ResultLineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_) return {};
    const std::string_view line = gbkLine(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return QString::fromStdString(gbkToUtf8(line));
        case Qt::UserRole:
            return QByteArray(line.data(), static_cast<qsizetype>(line.size()));
        case Qt::SizeHintRole:
            return rowSize_.isValid() ? QVariant(rowSize_) : QVariant();
        default:
            return {};
    }
}
