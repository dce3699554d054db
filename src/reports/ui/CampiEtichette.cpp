/*
 * Sets up the price list, barcode type and item fields that label windows share, working on the
 * session's database. Each helper attaches behaviour to controls owned by the calling window,
 * which must outlive the handlers that keep pointers to them.
 */
#include "reports/ui/CampiEtichette.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheTabelle.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QComboBox>
#include <QLineEdit>

namespace CampiEtichette {

DatabaseAzienda &database()
{
    return Sessione::corrente().database();
}

CampoCodice listino(QLineEdit *descrizione, QWidget *etichetta)
{
    CampoCodice c;
    c.cifre = true;
    c.comando = QStringLiteral("mnuAnagraficaListini");
    c.formatta = [](const QString &t) { return FormattaCodiceTesto(t, QStringLiteral("00")); };
    // No value means the code is not in the archive; an empty string means a list that exists
    // without a description.
    c.descrivi = [](const QString &k) -> std::optional<QString> {
        if (!RicercaChiave::esiste(database(), QStringLiteral("Anagrafica Listini"), {k}))
            return std::nullopt;
        return GetDescrizioneListino(database(), k).trimmed();
    };
    c.descrizione = descrizione;
    c.messaggio = QStringLiteral("Codice listino non in archivio.");
    c.cerca = RicercaCodice(
        [](const QString &t) { return OggettoRicerca().F4Listini(t, database().parametri(), QStringLiteral("L")); });
    c.etichetta = etichetta;
    return c;
}

void riempiTipi(QComboBox *tipo)
{
    tipo->clear();
    tipo->addItems({QStringLiteral("00-Nessuno"),
                    QStringLiteral("01-Altro"),
                    QStringLiteral("04-EAN-8"),
                    QStringLiteral("05-EAN-13"),
                    QStringLiteral("06-ISBN"),
                    QStringLiteral("07-CODE 39"),
                    QStringLiteral("08-CODABAR"),
                    QStringLiteral("09-2/5 INTERLEAVED")});
    // Restored after filling, because the saved position is checked against the number of entries.
    tipo->setCurrentIndex(posizioneSalvata(TipoBarcode, tipo->count()));
}

int tipoBarcode(const QComboBox *tipo)
{
    // The type comes from the entry's first two characters, not its position: position 2 is
    // "04-EAN-8" and gives 4. No selection, position -1, gives 0 like the first entry.
    return tipo->currentIndex() <= 0 ? 0 : tipo->currentText().left(2).toInt();
}

int posizioneSalvata(const QString &nome, int elementi)
{
    bool ok = false;
    const int n = LeggiRiferimento(database(), nome).trimmed().toInt(&ok);
    // With eight entries "7" is kept, while "8", "-1", text or nothing gives 0.
    return ok && n >= 0 && n < elementi ? n : 0;
}

void articolo(GestoreCampi &campi, QLineEdit *codice, QLineEdit *descrizione, QWidget *etichetta)
{
    campi.aggiungi(codice, GestoreCampi::Aspetto::Campo);
    // Returns true on every path, so an unknown code beeps but never holds the user in the field.
    // While a lookup is running the field is left alone.
    campi.validazione(codice, [codice, descrizione] {
        if (Sessione::corrente().consegna.RicercaInCorso)
            return true;
        // Runs before the text is read, since the conversion works on the field itself.
        ConvertiBarcodeCampo(codice);
        const QString k = codice->text().trimmed().toUpper();
        codice->setText(k);
        descrizione->clear();
        if (k.isEmpty())
            return true;
        const auto r = RicercaChiave::leggi(database(),
                                            QStringLiteral("Anagrafica Articoli"),
                                            {k},
                                            {QStringLiteral("Descrizione Articolo")});
        if (r)
            descrizione->setText(r->VT(0));
        else
            avvisi().beep();
        return true;
    });
    CollegaF4(campi, codice, [](clsRicerca &r, const QString &t) { return r.F4Articoli(t, database().parametri()); });
    if (etichetta)
        CollegaEtichettaF4(etichetta, codice);
}

} // namespace CampiEtichette
