// The floor of a start under X for bench_avvio: a Qt program with none of Corvella's libraries
// that does what every start does up to "Pronto" and nothing more. It shows a maximised main
// window (MDI area, menu bar, status bar), then a small modal dialog; once the dialog is painted
// and active it closes, as the login does when answered. It then writes "PRONTO", its steady
// clock, 0 (no password) and the nanoseconds from its main() to the file CORVELLA_PROVA_COMANDI
// names, as the program does, and ends.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace {

class Dialogo final : public QDialog
{
public:
    explicit Dialogo(QWidget *parent)
        : QDialog(parent)
    {
        auto *l = new QVBoxLayout(this);
        l->addWidget(new QLabel(QStringLiteral("Utente"), this));
        l->addWidget(new QLineEdit(this));
        l->addWidget(new QPushButton(QStringLiteral("OK"), this));
        m_attesa.setInterval(1);
        QObject::connect(&m_attesa, &QTimer::timeout, this, [this] {
            if (!m_dipinto)
                return;
            if (!isActiveWindow()) {
                activateWindow();
                return;
            }
            m_attesa.stop();
            accept();
        });
        m_attesa.start();
    }

protected:
    bool event(QEvent *e) override
    {
        const bool r = QDialog::event(e);
        if (e->type() == QEvent::Paint)
            m_dipinto = true;
        return r;
    }

private:
    QTimer m_attesa;
    bool m_dipinto = false;
};

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer daMain;
    daMain.start();
    QApplication app(argc, argv);
    QMainWindow finestra;
    auto *area = new QMdiArea(&finestra);
    area->setBackground(QColor(90, 110, 130));
    finestra.setCentralWidget(area);
    finestra.menuBar()->addMenu(QStringLiteral("&Archivi"));
    finestra.statusBar()->addWidget(new QLabel(QStringLiteral("Attendere prego"), &finestra), 1);
    finestra.setWindowState(Qt::WindowMaximized);
    finestra.show();
    Dialogo(&finestra).exec();
    const qint64 ns = daMain.nsecsElapsed();
    const auto adesso = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    QFile uscita(qEnvironmentVariable("CORVELLA_PROVA_COMANDI"));
    if (!uscita.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    uscita.write("PRONTO\t" + QByteArray::number(qint64(adesso.count())) + "\t0\t" + QByteArray::number(ns) + '\n');
    return 0;
}
