#include "documents/ui/CampiGenerazione.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "rules/SerieDocumenti.h"

#include <QLineEdit>
#include <QWidget>

namespace CampiGenerazione {

bool validaCausale(QWidget *finestra,
                   DatabaseAzienda &db,
                   const Causale &c,
                   const FunzioneRicerca &ricerca,
                   const QString &controparte,
                   QString &serieProposta)
{
    QLineEdit *codice = c.codice;
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    if (ContieneNonCifre(codice->text().trimmed()))
        ApriRicercaDaCampo(codice, ricerca, {});
    codice->setText(FormattaCodice3CifreBis(codice->text().trimmed()));
    if (codice->text().isEmpty()) {
        c.descrizione->clear();
        return true;
    }
    const QString titolo = finestra->windowTitle() + QStringLiteral(" - Codice causale");
    if (!EsisteCausaleMagazzino(db, codice->text())) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice causale di magazzino non in archivio."), titolo);
        codice->selectAll();
        return false;
    }
    c.descrizione->setText(GetDescrizioneCausale(db, codice->text()));
    serieProposta = GetSerieProposta(db, codice->text());
    c.serie->setText(EspandiMascheraNumero(serieProposta, c.data->Text()));
    if (GetControparte(db, codice->text()) != controparte) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Causale di magazzino non utilizzabile."), titolo);
        codice->selectAll();
    }
    return true;
}

bool campiObbligatori(QWidget *finestra, QLineEdit *causale, TextBoxDate *data, QLineEdit *numero)
{
    const auto rifiuta = [finestra](const QString &testo, QWidget *campo) {
        avvisi().beep();
        mostraAvviso(testo, finestra->windowTitle());
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (causale->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il codice causale di magazzino e' un campo obbligatorio."), causale);
    if (!data->data().isValid())
        return rifiuta(QStringLiteral("La data del documento da generare e' obbligatoria."), data);
    if (numero->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il numero progressivo del documento da generare e' obbligatorio."), numero);
    return true;
}

} // namespace CampiGenerazione
