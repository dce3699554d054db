/*
 * Wires the selection fields of warehouse inquiries and prints: first focus, deposit code,
 * counterpart kind and item range. The item range hooks both of its fields to ValidaCodiceArticolo
 * through the form's GestoreCampi, and lookups and checks read the current session's company
 * database.
 */
#include "warehouse/ui/CampiStampaMagazzino.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

DatabaseAzienda &dbCampi()
{
    return Sessione::corrente().database();
}

// Waits for the window's first Show, then lets the window be laid out before the focus moves.
class PrimaApertura : public QObject
{
public:
    PrimaApertura(QWidget *finestra, QWidget *campo)
        : QObject(finestra)
        , m_campo(campo)
    {
        finestra->installEventFilter(this);
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Returning false lets the window go on handling its own events, the Show included.
        if (e->type() != QEvent::Show)
            return false;
        // Removed at the first Show, so later showings leave the focus where it is.
        o->removeEventFilter(this);
        auto *finestra = static_cast<QWidget *>(o);
        // The zero timer runs once control is back in the event loop, after the Show has been
        // handled. With the window as its context it does not fire if the window is gone, and the
        // guarded pointer covers a field deleted meanwhile.
        QTimer::singleShot(0, finestra, [finestra, campo = m_campo] {
            finestra->activateWindow();
            if (campo)
                campo->setFocus(Qt::OtherFocusReason);
        });
        // Deletion is deferred because this object is still running its own filter.
        deleteLater();
        return false;
    }

private:
    QPointer<QWidget> m_campo;
};

} // namespace

void PrimoCampoAllApertura(QWidget *finestra, QWidget *campo)
{
    // Owned by the window through its parent, until it deletes itself after the first Show.
    new PrimaApertura(finestra, campo);
}

CampoCodice CampoDeposito(QLineEdit *descrizione, QWidget *etichetta)
{
    CampoCodice deposito;
    deposito.cifre = true;
    deposito.comando = QStringLiteral("mnuDepositi");
    deposito.formatta = [](const QString &t) { return FormattaCodice6CifreTesto(t); };
    deposito.descrivi = [](const QString &k) {
        const QString d = GetDescrizioneDeposito(dbCampi(), k);
        // A null description means no such deposit; an empty but non-null one still counts as
        // found.
        return d.isNull() ? std::nullopt : std::optional<QString>(d);
    };
    deposito.messaggio = QStringLiteral("Codice deposito non in archivio.");
    deposito.cerca = RicercaCodice(
        [](const QString &t) { return OggettoRicerca().F4Depositi(t, dbCampi().parametri()); });
    deposito.descrizione = descrizione;
    deposito.etichetta = etichetta;
    return deposito;
}

QString TipoControparte(const QButtonGroup *tipo)
{
    // With nothing checked the id is -1, which falls through to the empty kind.
    const int id = tipo->checkedId();
    return id == 1 ? QStringLiteral("C") : id == 2 ? QStringLiteral("F") : QString();
}

void CambiaControparte(const QString &tipo, QLabel *etichetta, QLineEdit *codice, QLineEdit *ragioneSociale)
{
    etichetta->setText(tipo == QLatin1String("C")   ? QStringLiteral("Cliente")
                       : tipo == QLatin1String("F") ? QStringLiteral("Fornitore")
                                                    : QString());
    // The old code belonged to the previous kind, so it must not stay under the new caption.
    codice->clear();
    ragioneSociale->clear();
    etichetta->setEnabled(!tipo.isEmpty());
    if (tipo.isEmpty())
        ColoraControlliInattivi(codice);
    else
        ColoraControlliAttivi(codice);
}

bool ValidaCodiceArticolo(QLineEdit *codice, QLineEdit *descrizione, bool beep, const QString &titolo)
{
    // While a lookup is in progress the field is accepted untouched, without reading the archive.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    if (!codice->text().trimmed().isEmpty())
        ConvertiBarcodeArticolo(codice, QString(), QString());
    // Read again after the bar code conversion, which works on the field itself; a copy taken
    // earlier would still hold the bar code.
    const QString k = codice->text().trimmed();
    codice->setText(k);
    if (k.isEmpty()) {
        descrizione->clear();
        return true;
    }
    DatabaseAzienda &db = dbCampi();
    // Cleared first so that an error found after the read belongs to this read. Without the error
    // test, a failed read would pass for an unknown code.
    db.azzeraErrore();
    const bool esiste = EsisteArticolo(db, k);
    if (db.ultimoErrore()) {
        mostraAvviso(QStringLiteral("Errore nell'accesso alla tabella ANAGRAFICA ARTICOLI\nCodice errore = ")
                         + QString::number(db.ultimoErrore().numero),
                     titolo);
        return false;
    }
    // An unknown code is accepted, but its description is emptied so that the previous item's does
    // not stay beside it.
    if (!esiste) {
        if (beep)
            avvisi().beep();
        descrizione->clear();
        return true;
    }
    descrizione->setText(GetDescrizioneArticolo(db, k));
    return true;
}

void CollegaIntervalloArticoli(GestoreCampi &campi, const IntervalloArticoli &c, QWidget *finestra)
{
    // The same wiring serves both bounds; the options differ by position, capitals applying only
    // to the last code and the beep only to the first. The codes and descriptions must be set,
    // while the captions may be null.
    for (QLineEdit *codice : {c.da, c.a}) {
        const bool primo = codice == c.da;
        QLineEdit *descrizione = primo ? c.daDescrizione : c.aDescrizione;
        const bool maiuscolo = !primo && c.aMaiuscolo;
        const bool beep = primo && c.beep;
        campi.aggiungi(codice, GestoreCampi::Aspetto::Campo);
        // The loop's variables are captured by value because the check runs long after the loop
        // has ended.
        campi.validazione(codice, [codice, descrizione, beep, maiuscolo, finestra] {
            // Done before the check so that the archive is asked for the capitals: "ab12" is
            // looked up as "AB12". It is skipped during a lookup, like the check itself.
            if (maiuscolo && !Sessione::corrente().consegna.RicercaInCorso)
                codice->setText(codice->text().toUpper());
            return ValidaCodiceArticolo(codice, descrizione, beep, finestra->windowTitle());
        });
        CollegaF4(campi, codice, [](clsRicerca &r, const QString &t) { return r.F4Articoli(t, dbCampi().parametri()); });
    }
    if (c.daEtichetta)
        CollegaEtichettaF4(c.daEtichetta, c.da);
    if (c.aEtichetta)
        CollegaEtichettaF4(c.aEtichetta, c.a);
}
