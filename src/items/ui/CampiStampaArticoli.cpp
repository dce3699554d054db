/*
 * Ties the item-code fields of a print dialog to their descriptions and turns the chosen range
 * into report values. Both code fields share one validation, which normalises the code and fills
 * or clears the description beside it. The print button runs the caller's action only after the
 * active field validates. The range check is not part of that wiring, so it is up to the caller to
 * run it.
 */
#include "items/ui/CampiStampaArticoli.h"

#include <QPushButton>

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "items/StampeArticoli.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "printing/StampaArchivio.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

void CollegaCodiceArticoloStampa(GestoreCampi &campi, QLineEdit *codice, QLineEdit *descrizione, bool beepSeManca)
{
    campi.aggiungi(codice, GestoreCampi::Aspetto::Campo);
    campi.validazione(codice, [codice, descrizione, beepSeManca] {
        // While a lookup is in progress the field passes unchecked, its text and description left
        // as they are.
        if (Sessione::corrente().consegna.RicercaInCorso)
            return true;
        ConvertiBarcodeCampo(codice);
        // The cleaned text goes back into the field before it is read, so " ab1 " is shown,
        // searched and later printed as "AB1".
        codice->setText(codice->text().trimmed().toUpper());
        const QString k = codice->text();
        auto &db = Sessione::corrente().database();
        // An empty or unknown code still passes, but the description is cleared so that it can't
        // show the previous item's.
        if (k.isEmpty() || !EsisteArticolo(db, k)) {
            if (!k.isEmpty() && beepSeManca)
                avvisi().beep();
            descrizione->clear();
            return true;
        }
        descrizione->setText(GetDescrizioneArticolo(db, k));
        return true;
    });
    CollegaF4(campi, codice, [](clsRicerca &r, const QString &t) {
        return r.F4Articoli(t, Sessione::corrente().database().parametri());
    });
}

bool IntervalloArticoliValido(QLineEdit *da, QLineEdit *a, const QString &titolo)
{
    const QString d = da->text().trimmed(), f = a->text().trimmed();
    // An empty bound leaves that side open, and equal codes are a valid range. The comparison is
    // by text, not by number: from "9" to "10" is refused because "1" sorts before "9".
    if (d.isEmpty() || f.isEmpty() || f >= d)
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Valore inferiore al precedente."), titolo + QStringLiteral(" - a codice articolo"));
    a->setFocus(Qt::OtherFocusReason);
    return false;
}

void CollegaIntervalloArticoliStampa(QDialog *finestra,
                                     GestoreCampi &campi,
                                     QLineEdit *daCodice,
                                     QLineEdit *daDescrizione,
                                     QLineEdit *aCodice,
                                     QLineEdit *aDescrizione,
                                     QPushButton *stampa,
                                     QPushButton *esci,
                                     const std::function<void()> &azione)
{
    daDescrizione->setEnabled(false);
    aDescrizione->setEnabled(false);
    // In a QDialog, Enter clicks an auto-default button; turning this off on both keeps Enter in a
    // code field from printing or closing.
    stampa->setAutoDefault(false);
    esci->setAutoDefault(false);
    CollegaCodiceArticoloStampa(campi, daCodice, daDescrizione, true);
    CollegaCodiceArticoloStampa(campi, aCodice, aDescrizione, false);
    // The action is copied into the connection but the field manager is held by reference, so it
    // must live as long as the button can be clicked.
    QObject::connect(stampa, &QPushButton::clicked, finestra, [&campi, azione] {
        if (campi.validaCampoAttivo())
            azione();
    });
    QObject::connect(esci, &QPushButton::clicked, finestra, &QDialog::reject);
}

StampaArchivio::Testi ParametriIntervalloArticoli(const QString &da,
                                                  const QString &a,
                                                  QLineEdit *daDescrizione,
                                                  QLineEdit *aDescrizione,
                                                  const QString &separatorePartitaIva)
{
    // The codes go in exactly as passed, while the descriptions are read from the fields at this
    // moment, so validation must have run first.
    return {{QStringLiteral("@dacodice"), da},
            {QStringLiteral("@acodice"), a},
            {QStringLiteral("@dadescrizione"), daDescrizione->text()},
            {QStringLiteral("@adescrizione"), aDescrizione->text()},
            {QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso(separatorePartitaIva, true)}};
}
