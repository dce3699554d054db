/*
 * Keeps the notice text and shows it in a single window, made on demand and reused. Loading a file
 * replaces the text and adding text extends it; both then refresh the window, which MostraAvviso
 * sizes, centres and opens.
 */
#include "shell/ui/clsAvviso.h"

#include "core/Avvisi.h"
#include "core/Percorsi.h"
#include "core/TestoAnsi.h"
#include "shell/frmAvviso.h"

#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>

clsAvviso::clsAvviso() = default;

// Defined here, where frmAvviso is a complete type, as the unique_ptr needs to delete it.
clsAvviso::~clsAvviso() = default;

frmAvviso *clsAvviso::finestra() const
{
    if (!m_finestra)
        m_finestra = std::make_unique<frmAvviso>();
    return m_finestra.get();
}

void clsAvviso::CaricaFileAvviso(const QString &nomeFile)
{
    // A missing file leaves the kept text untouched.
    if (!EsisteFileApribile(nomeFile)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("File ") + nomeFile + QStringLiteral(" non trovato."), finestra()->windowTitle());
        return;
    }
    m_testo.clear();
    avvisi().cursoreAttesa(true);
    // Each line gets its break in front, so lines a and b are kept as a blank line, a, b. If the
    // open fails, the text stays empty.
    QFile f(nomeFile);
    if (f.open(QIODevice::ReadOnly))
        for (const QString &riga : TestoAnsi::righe(f.readAll()))
            m_testo += QStringLiteral("\r\n") + riga;
    avvisi().cursoreAttesa(false);
    mostraTesto();
}

void clsAvviso::AggiungiTestoAvviso(const QString &testo)
{
    m_testo += testo;
    mostraTesto();
}

void clsAvviso::mostraTesto()
{
    QString t = m_testo;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    finestra()->txtAvviso()->setPlainText(t);
}

bool clsAvviso::MostraAvviso(const QString &titolo, bool chiediProsegui, bool modale, int larghezza, int altezza)
{
    avvisi().cursoreAttesa(false);
    frmAvviso *f = finestra();
    f->setWindowTitle(titolo);
    // 15 twips to a pixel.
    if (larghezza > 0)
        f->resize(larghezza / 15, f->height());
    if (altezza > 0)
        f->resize(f->width(), altezza / 15);
    // Centred after resizing, since the position depends on the final size.
    if (QScreen *s = QGuiApplication::primaryScreen())
        f->move(s->availableGeometry().center() - f->rect().center());

    if (chiediProsegui) {
        avvisi().beep();
        // The window is reused, so an earlier yes would otherwise survive when it is closed
        // without an answer.
        f->Prosegui = false;
        f->impostaDomanda(true);
        f->setWindowModality(Qt::ApplicationModal);
        f->exec();
        return f->Prosegui;
    }
    f->impostaDomanda(false);
    if (modale) {
        f->setWindowModality(Qt::ApplicationModal);
        f->exec();
    } else {
        f->setWindowModality(Qt::NonModal);
        f->show();
    }
    // Without a question the result is false, which here does not mean a refusal.
    return false;
}
