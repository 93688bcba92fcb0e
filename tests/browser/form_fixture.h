#pragma once

#include <gtest/gtest.h>
#include <QTest>

#include <memory>
#include <vector>

#include "browser/main_form.h"
#include "platform/controls/app_service.h"
#include "platform/controls/hex_grid.h"
#include "platform/fake_device_api.h"

// A main window over in-memory drives, with every message box recorded.
class MainFormTest : public testing::Test {
protected:
    MainFormTest() { previous_ = AppService::Install(&boxes); }
    ~MainFormTest() override { AppService::Install(previous_); }

    void addDrive(int n, std::int64_t cylinders, std::uint32_t heads = 255,
                  std::uint32_t sectors = 63, std::uint32_t bytes = 512) {
        device.AddDrive(DrivePathOf(n), FakeDrive::WithGeometry(cylinders, heads, sectors, bytes));
    }
    TFmMain& open() {
        form = std::make_unique<TFmMain>(device, state);
        return *form;
    }
    // Sector reads since the last clear: one per view refresh.
    std::vector<std::uint64_t> reads() const {
        std::vector<std::uint64_t> positions;
        for (const auto& call : device.CallsOf(DeviceCall::Kind::ReadFile))
            positions.push_back(call.position);
        return positions;
    }
    // Shown and active, so the focus moves as a user would move it.
    void showActive() {
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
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
