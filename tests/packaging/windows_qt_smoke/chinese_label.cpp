// A window with one label in Chinese. It counts the label's dark pixels once
// it has painted, so a missing font shows as 0, and prints the count. Given a
// folder it stays open, writes "shown" there and closes when "close" appears,
// so a script can take a screenshot in between.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {

int darkPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++count;
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // QApplication has taken its own options (-platform) out of argv.
    const bool handshaking = argc > 1;
    const QDir handshake(handshaking ? QString::fromLocal8Bit(argv[1]) : QString());

    QWidget window;
    auto* label = new QLabel(QStringLiteral("磁盘扇区数据浏览工具"), &window);
    QFont font = label->font();
    font.setPointSize(24);
    label->setFont(font);
    (new QVBoxLayout(&window))->addWidget(label);
    window.setWindowTitle(QStringLiteral("SectorView"));
    window.show();

    // Exits 0 only when the label drew something.
    const auto exitByLabel = [&] { app.exit(darkPixels(label->grab().toImage()) > 0 ? 0 : 1); };
    QTimer::singleShot(0, &app, [&] {
        std::printf(
            "platform %s, font %s, dark pixels %d\n", qPrintable(QApplication::platformName()),
            qPrintable(QFontInfo(label->font()).family()), darkPixels(label->grab().toImage()));
        std::fflush(stdout);
        if (!handshaking) return exitByLabel();
        QFile(handshake.filePath(QStringLiteral("shown"))).open(QIODevice::WriteOnly);
        auto* poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, &app, [&] {
            if (handshake.exists(QStringLiteral("close"))) exitByLabel();
        });
        poll->start(100);
    });
    return app.exec();
}
