#pragma once

#include <QString>
#include <functional>
#include <vector>

// Windows refuses a disk to one without administrator rights. The window
// says so once, whichever drives were refused and however often, and asks
// whether to open again as administrator; reopen does it, and says whether
// the new window started (this one then closes). Declined, nothing changes.
class AdministratorOffer {
public:
    explicit AdministratorOffer(std::function<void()> reopen);

    // Drives (their device paths) whose open was refused for want of rights.
    void drivesRefused(const std::vector<QString>& drivePaths);

private:
    std::function<void()> reopen_;
    bool offered_ = false;
};

// The question, naming the drives refused.
[[nodiscard]] QString administratorOfferText(const std::vector<QString>& drivePaths);
inline constexpr char kAdministratorOfferCaption[] = "需要管理员权限";
