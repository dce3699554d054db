#include "shell/ui/AspettoProgramma.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QTranslator>

#include <future>

// Outside any namespace: the resource's initialiser is a global function of the engine library.
static void inizializzaRisorse()
{
    Q_INIT_RESOURCE(icone);
}

namespace {

const QString FileIcona = QStringLiteral(":/corvella/corvella.svg");

// The icon drawn at `lato` pixels (the longer side), as an image: safe on any thread.
QImage disegnaIcona(int lato)
{
    QImageReader r(FileIcona);
    QSize misura = r.size();
    if (!misura.isValid())
        return {};
    misura.scale(lato, lato, Qt::KeepAspectRatio);
    r.setScaledSize(misura);
    return r.read();
}

// The program's icon. Its SVG would load Qt's SVG icon engine and be drawn at every size the
// window system takes when the main window shows, on the main thread: the drawings are made on
// another core as the start goes on (at the sizes Qt gives the window system for a scalable
// icon), and any other size is drawn when it is first asked for.
class IconaProgramma final : public QIconEngine
{
public:
    IconaProgramma()
        : m_immagini(std::async(std::launch::async, [] {
                         QList<QImage> l;
                         for (const int lato : {16, 32, 64, 128}) {
                             const QImage i = disegnaIcona(lato);
                             if (!i.isNull())
                                 l.append(i);
                         }
                         return l;
                     }).share())
    {}

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> misure;
        for (const QImage &i : m_immagini.get())
            misure.append(i.size());
        return misure;
    }
    QSize actualSize(const QSize &misura, QIcon::Mode, QIcon::State) override { return immagine(misura).size(); }
    QPixmap pixmap(const QSize &misura, QIcon::Mode modo, QIcon::State) override
    {
        const QPixmap p = QPixmap::fromImage(immagine(misura));
        if (modo == QIcon::Normal || p.isNull())
            return p;
        QStyleOption opzioni;
        opzioni.palette = QGuiApplication::palette();
        return QApplication::style()->generatedIconPixmap(modo, p, &opzioni);
    }
    void paint(QPainter *pittore, const QRect &r, QIcon::Mode modo, QIcon::State stato) override
    {
        const QPixmap p = pixmap(r.size(), modo, stato);
        pittore->drawPixmap(QRect(r.topLeft() + QPoint((r.width() - p.width()) / 2, (r.height() - p.height()) / 2),
                                  p.size()),
                            p);
    }
    bool isNull() override { return m_immagini.get().isEmpty(); }
    QString key() const override { return QStringLiteral("IconaProgramma"); }
    QIconEngine *clone() const override { return new IconaProgramma(*this); }

private:
    // The drawing that fits `misura`, made now when none of those ready is it.
    QImage immagine(const QSize &misura)
    {
        const int lato = qMax(1, qMin(misura.width(), misura.height()));
        for (const QList<QImage> *l : {&m_immagini.get(), static_cast<const QList<QImage> *>(&m_altre)})
            for (const QImage &i : *l)
                if (qMax(i.width(), i.height()) == lato)
                    return i;
        const QImage i = disegnaIcona(lato);
        if (!i.isNull())
            m_altre.append(i);
        return i;
    }

    std::shared_future<QList<QImage>> m_immagini;
    QList<QImage> m_altre;
};

} // namespace

bool ImpostaAspettoProgramma(QApplication &app)
{
    inizializzaRisorse();
    QApplication::setWindowIcon(QIcon(new IconaProgramma));
    // The program speaks Italian whatever the desktop's language is.
    auto *traduzioni = new QTranslator(&app);
    if (!traduzioni->load(QLocale(QLocale::Italian, QLocale::Italy),
                          QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Traduzioni italiane di Qt (qtbase_it.qm) non trovate: installare qt6-translations-l10n");
        delete traduzioni;
        return false;
    }
    QApplication::installTranslator(traduzioni);
    return true;
}
