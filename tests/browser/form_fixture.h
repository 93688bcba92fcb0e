#pragma once

#include <gtest/gtest.h>
#include <QStringList>
#include <QTest>

#include <memory>
#include <vector>

#include "browser/main_form.h"
#include "tests/support/fake_device_api.h"
#include "tests/support/recording_app_service.h"
#include "widgets/app_service.h"
#include "widgets/click_list_box.h"
#include "widgets/hex_grid.h"

// A main window over in-memory drives, with every message box recorded.
class MainFormTest : public testing::Test {
protected:
    MainFormTest() { previous_ = AppService::install(&boxes); }
    ~MainFormTest() override { AppService::install(previous_); }

    void addDrive(int n, std::int64_t cylinders, std::uint32_t heads = 255,
                  std::uint32_t sectors = 63, std::uint32_t bytes = 512) {
        device.addDrive(drivePathOf(n), FakeDrive::withGeometry(cylinders, heads, sectors, bytes));
    }
    TFmMain& open() {
        form = std::make_unique<TFmMain>(device, state);
        return *form;
    }
    // Sector reads since the last clear: one per view refresh.
    std::vector<std::uint64_t> reads() const {
        std::vector<std::uint64_t> positions;
        for (const auto& call : device.callsOf(DeviceCall::Kind::ReadFile))
            positions.push_back(call.position);
        return positions;
    }
    // Shown and active, so the focus moves as a user would move it.
    void showActive() {
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // The drive list's lines, as the user reads them.
    QStringList driveItems() const {
        QStringList names;
        for (int i = 0; i < form->ListDriver->count(); ++i)
            names << form->ListDriver->item(i)->text();
        return names;
    }
    QString cell(int row, int column) const {
        return form->Vst->model()->index(row, column).data().toString();
    }

    FakeDeviceApi device;
    DriveState state;
    RecordingAppService boxes;
    std::unique_ptr<TFmMain> form;

private:
    AppService* previous_ = nullptr;
};
