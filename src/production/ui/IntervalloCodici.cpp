/*
 * Makes a code box and a description box work as one end of a range. The constructor registers the
 * callbacks and everything else runs from them: valida() tidies the code, asks the function it was
 * given for the description, and shows it or refuses the code.
 */
#include "production/ui/IntervalloCodici.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/RegistroFinestre.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

// A child of the code box, so it lives as long as the field whose callbacks use it. A null caption
// or an empty F3 command simply leaves that feature out.
IntervalloCodici::IntervalloCodici(QWidget *finestra,
                                   GestoreCampi &campi,
                                   QLineEdit *codice,
                                   QLineEdit *descrizione,
                                   QWidget *etichetta,
                                   Descrivi descrivi,
                                   const FunzioneRicerca &ricerca,
                                   const QString &comandoF3)
    : QObject(codice)
    , m_finestra(finestra)
    , m_codice(codice)
    , m_descrizione(descrizione)
    , m_descrivi(std::move(descrivi))
    , m_comandoF3(comandoF3)
{
    campi.aggiungi(codice, GestoreCampi::Aspetto::Campo);
    campi.validazione(codice, [this] { return valida(); });
    CollegaF4(campi, codice, ricerca);
    if (etichetta)
        CollegaEtichettaF4(etichetta, codice);
    if (!m_comandoF3.isEmpty())
        codice->installEventFilter(this);
}

bool IntervalloCodici::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_codice && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Returning true keeps F3 from the field; with Shift it passes through.
        if (k->key() == Qt::Key_F3 && !(k->modifiers() & Qt::ShiftModifier)) {
            (void) RegistroFinestre::eseguiComando(m_comandoF3);
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

bool IntervalloCodici::valida()
{
    // While RicercaInCorso is set the code is accepted untouched and no message appears.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    ConvertiBarcodeCampo(m_codice);
    const QString k = m_codice->text().trimmed().toUpper();
    m_codice->setText(k);
    if (k.isEmpty()) {
        m_descrizione->clear();
        return true;
    }
    avvisi().cursoreAttesa(true);
    const auto d = m_descrivi(k);
    avvisi().cursoreAttesa(false);
    // No value means an unknown code; an empty description is still a found one.
    if (!d) {
        m_descrizione->clear();
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice non in archivio."), m_finestra->windowTitle());
        m_codice->selectAll();
        return false;
    }
    m_descrizione->setText(*d);
    return true;
}
