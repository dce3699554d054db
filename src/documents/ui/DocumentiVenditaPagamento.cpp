/*
 * Looks after the payment terms, the bank and agency codes, the start date of the due dates and
 * the rows that carry references to other documents. preparaPagamento wires the fields; the
 * validators then pad each code with zeros, check it in the archive and write it back through
 * m_legame only when accepted. Bank and agency come from one lookup, so the agency waits in
 * m_agenziaRicercata until the bank has been dealt with. The due-date text is rebuilt from fresh
 * totals, and the references dialog ends in an ordinary description row.
 */
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/LegameCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "documents/DocumentoVendita.h"
#include "documents/ScadenzeDocumento.h"
#include "documents/frmDocumentiVenditaRiferimenti.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/RegoleFatturaElettronica.h"

#include <QKeyEvent>
#include <QPushButton>

#include <utility>

namespace {

// Pads on the left with zeros: "7" on 3 digits becomes "007". Blank text stays blank, so an empty
// field never turns into "000", and text longer than cifre is kept whole because rightJustified
// does not cut it.
QString codiceACifre(const QString &testo, int cifre)
{
    const QString t = testo.trimmed();
    return t.isEmpty() ? t : t.rightJustified(cifre, QLatin1Char('0'));
}

QString ricercaPagamenti(clsRicerca &r, const QString &testo)
{
    return r.F4Pagamenti(testo, Sessione::corrente().database().parametri());
}

} // namespace

void frmDocumentiVendita::preparaPagamento()
{
    using A = GestoreCampi::Aspetto;
    using F = GestoreCampi::Filtro;
    // No digits filter here, unlike bank and agency below: txtCodicePagamento_Validate deals with
    // other characters through cercaNonCifre.
    m_campi->aggiungi(ui->txtCodicePagamento, A::SalvaValore);
    m_campi->alFocus(ui->txtCodicePagamento, [this] {
        stato(QStringLiteral(" Digitare il codice pagamento.   (Premere F4 per la lista dei codici) (Premere F3 per "
                             "inserire un nuovo tipo di pagamento)"));
    });
    codiceAltriDati(
        ui->txtCodicePagamento,
        ricercaPagamenti,
        [this] {
            avvisi().cursoreAttesa(true);
            ApriFinestraCollegata(QStringLiteral("frmPagamenti"),
                                  this,
                                  ui->txtCodicePagamento,
                                  QStringLiteral("txtDescrizionePagamento"),
                                  QStringLiteral("txtCodicePagamento"));
            avvisi().cursoreAttesa(false);
        },
        true);

    m_campi->alFocus(ui->txtInizioScadenza, [this] {
        // An empty start date proposes today's.
        if (!ui->txtInizioScadenza->data().isValid())
            m_legame->imposta(QStringLiteral("txtInizioScadenza"), TestoData(QDate::currentDate()));
        stato(QStringLiteral("Indicare la data diversa di inizio calcolo delle scadenze"));
    });

    m_campi->aggiungi(ui->txtCodiceBanca, A::Campo, F::SoloNumeri);
    m_campi->aggiungi(ui->txtCodiceAgenzia, A::Campo, F::SoloNumeri);
    m_campi->alFocus(ui->txtCodiceBanca, [] {
        MessaggioBarraStato(QStringLiteral(" Codice banca (ABI)  (Premere F4 per la lista dei codici) (Premere F3 per "
                                           "inserire una nuova banca)"));
    });
    m_campi->alFocus(ui->txtCodiceAgenzia, [] {
        MessaggioBarraStato(QStringLiteral(" Codice agenzia (CAB)    (Premere F4 per la lista dei codici) (Premere F3 "
                                           "per inserire una nuova agenzia)"));
    });
    // The bank lookup answers bank and agency: the bank goes into its field, the agency follows
    // once the bank is accepted.
    const auto banche = [this] {
        if (!RegistroFinestre::eseguiComando(QStringLiteral("mnuBancheClienti")))
            avvisi().beep();
    };
    codiceAltriDati(
        ui->txtCodiceBanca, [this](clsRicerca &r, const QString &t) { return ricercaBanca(r, t); }, banche, false);
    // Only the archive command is registered for the agency; its F4 is caught in tastoPagamento,
    // which sends it to the bank's lookup.
    m_f3AltriDati.insert(ui->txtCodiceAgenzia, banche);

    connect(ui->imgRiferimento, &QPushButton::clicked, this, [this] {
        // The order matters: the fields are validated only when the window is in its data state,
        // and the dialog opens only after they have been accepted.
        if (inStatoDati() && ValidateControls())
            imgRiferimento_Click();
    });
    // Enabled only by terms that count from a date of their own.
    ui->txtInizioScadenza->setEnabled(false);
    ui->lblInizioScadenza->setEnabled(false);
}

// Field and label change together. Verifica_campi_obbligatori looks at whether the field is
// enabled, so its state also decides if a missing start date can stop the document.
void frmDocumentiVendita::abilitaInizioScadenza(bool abilita)
{
    if (abilita) {
        ColoraControlliAttivi(ui->txtInizioScadenza);
        ColoraControlliAttivi(ui->lblInizioScadenza);
    } else {
        ColoraControlliInattivi(ui->txtInizioScadenza);
        ColoraControlliInattivi(ui->lblInizioScadenza);
    }
}

// The terms' code, checked: three digits, found in the archive.
bool frmDocumentiVendita::txtCodicePagamento_Validate()
{
    // While a lookup is running the field is accepted as it stands, neither checked nor padded.
    // The bank and agency checks begin the same way.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    // Called before the text is read, so the padding works on whatever it leaves in the field.
    cercaNonCifre(ui->txtCodicePagamento);
    const QString codice = codiceACifre(ui->txtCodicePagamento->text(), 3);
    if (!codice.isEmpty()) {
        PagamentoDocumento p;
        avvisi().cursoreAttesa(true);
        const EsitoCodiceDocumento esito = LeggiPagamentoDocumento(m_db, codice, p);
        avvisi().cursoreAttesa(false);
        // A failed read and a missing code get different messages, but both return false before
        // normalizza, so the typed text stays in the field to be corrected.
        if (esito == EsitoCodiceDocumento::Errore) {
            avvisi().messaggio(QStringLiteral("Errore nell'accesso alla tabella pagamenti\nCodice errore: ")
                                   + QString::number(m_db.ultimoErrore().numero),
                               QStringLiteral("Corvella"),
                               Avvisi::Icona::Nessuna);
            return false;
        }
        if (esito == EsitoCodiceDocumento::NonTrovato) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Codice pagamento non in archivio."), didascalia());
            return false;
        }
    }
    // A blank code arrives here without any archive read, so the terms may be left empty. A code
    // that was found is stored padded, "5" as "005".
    m_legame->normalizza(QStringLiteral("txtCodicePagamento"), codice);
    return true;
}

// Same steps as the payment code, on five digits: "1234" is searched and stored as "01234", and a
// blank bank is accepted.
bool frmDocumentiVendita::validaBanca()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString codice = codiceACifre(ui->txtCodiceBanca->text(), 5);
    if (!codice.isEmpty()) {
        QString descrizione;
        avvisi().cursoreAttesa(true);
        // The agency argument is a single space, as only the bank is being checked; descrizione is
        // filled because the call wants it and is not used afterwards.
        const EsitoCodiceDocumento esito = LeggiBancaDocumento(m_db, codice, QStringLiteral(" "), descrizione);
        avvisi().cursoreAttesa(false);
        if (esito == EsitoCodiceDocumento::Errore) {
            erroreNonGestito(m_db.ultimoErrore().numero, didascalia());
            return false;
        }
        if (esito == EsitoCodiceDocumento::NonTrovato) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Codice non in archivio."), didascalia());
            return false;
        }
    }
    m_legame->normalizza(QStringLiteral("txtCodiceBanca"), codice);
    return true;
}

// Checks the agency together with the bank in the window, not alone. The bank is passed as it
// stands in its field, without padding, so it should already have gone through validaBanca.
bool frmDocumentiVendita::validaAgenzia()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString codice = codiceACifre(ui->txtCodiceAgenzia->text(), 5);
    if (!codice.isEmpty()) {
        QString descrizione;
        avvisi().cursoreAttesa(true);
        const EsitoCodiceDocumento esito = LeggiBancaDocumento(m_db,
                                                               ui->txtCodiceBanca->text().trimmed(),
                                                               codice,
                                                               descrizione);
        avvisi().cursoreAttesa(false);
        if (esito == EsitoCodiceDocumento::Errore) {
            erroreNonGestito(m_db.ultimoErrore().numero, didascalia());
            return false;
        }
        if (esito == EsitoCodiceDocumento::NonTrovato) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Codice agenzia non in archivio."), didascalia());
            // The refused agency goes: the user types another or none.
            m_legame->normalizza(QStringLiteral("txtCodiceAgenzia"), QString());
            return false;
        }
    }
    m_legame->normalizza(QStringLiteral("txtCodiceAgenzia"), codice);
    return true;
}

// Splits the lookup's answer by position: characters 0 to 4 are the bank, 6 to 10 the agency.
// "01234 56789" returns "01234" and leaves "56789" in m_agenziaRicercata. An answer that stops at
// the bank leaves the agency empty, so a value from an earlier search does not linger.
QString frmDocumentiVendita::ricercaBanca(clsRicerca &r, const QString &testo)
{
    const QString risposta = r.F4Banche(codiceACifre(testo, 5),
                                        Sessione::corrente().database().parametri(),
                                        QStringLiteral("C"));
    m_agenziaRicercata = risposta.mid(6, 5).trimmed();
    // Compared before returning, while the field still holds the old bank; after the caller has
    // stored the answer the difference could no longer be seen.
    if (risposta.left(5).trimmed() != ui->txtCodiceBanca->text().trimmed())
        segnaModificato();
    return risposta.left(5).trimmed();
}

// Returns true only when the key has been used up here. Shift+F4, other keys and other fields
// return false and stay with the caller.
bool frmDocumentiVendita::tastoPagamento(QKeyEvent *e, QWidget *campo)
{
    // F4 on the agency is the bank's lookup.
    if (campo != ui->txtCodiceAgenzia || e->key() != Qt::Key_F4 || (e->modifiers() & Qt::ShiftModifier))
        return false;
    // The focus moves first because the lookup belongs to the bank field; the last callback then
    // validates the bank, which a direct write into the field would not do by itself.
    ui->txtCodiceBanca->setFocus(Qt::OtherFocusReason);
    ApriRicercaDaCampo(
        ui->txtCodiceBanca,
        [this](clsRicerca &r, const QString &t) { return ricercaBanca(r, t); },
        [this] { (void) m_campi->valida(ui->txtCodiceBanca); });
    return true;
}

void frmDocumentiVendita::Genera_Testo_Scadenze()
{
    // The totals come first because the due-date text is worked out from them; the display is
    // refreshed only when calcolaTotali reports true.
    if (m_doc->calcolaTotali())
        mostraTotali();
    const TestataDocumento &t = m_doc->documento().testata;
    m_legame->imposta(QStringLiteral("txtScadenze"), GeneraTestoScadenze(m_db, t, m_doc->totali(), didascalia()));
}

void frmDocumentiVendita::imgRiferimento_Click()
{
    const QString tipo = m_doc->tipo().parola;
    // Stays 0 for types that match none of the cases below, such as a DDT.
    int indice = 0;
    if (tipo == QLatin1String("ORDINE") || tipo == QLatin1String("PREVENTIVO")) {
        avvisi().beep();
        return;
    }
    if (tipo == QLatin1String("FATTURA") || tipo == QLatin1String("FATTURA DIFFERITA")
        || tipo == QLatin1String("FATTURA ACCOMPAGNATORIA")) {
        // The SDI reference test comes first, so it wins if a type satisfied both; an ordinary
        // invoice falls through to 1.
        const int tipoFattura = m_doc->documento().testata.tipoFattura;
        indice = IsTipoFatturaConRiferimentoIdSDI(tipoFattura)  ? 6
                 : IsTipoFatturaIntegrazioneEstero(tipoFattura) ? 7
                                                                : 1;
    } else if (tipo == QLatin1String("NOTA CREDITO")) {
        indice = 2;
    } else if (tipo == QLatin1String("IMPEGNO")) {
        indice = 3;
    }
    frmDocumentiVenditaRiferimenti dialogo(this);
    dialogo.impostaTipo(indice);
    dialogo.exec();
    if (!dialogo.premutoOk)
        return;
    // At least 1, since a length of 0 would make both description pieces empty. With 40, a text of
    // 100 characters fills the first description with characters 0 to 39 and the second with 40 to
    // 79; the rest does not go into the row.
    const int lunghezza = std::max(1, Sessione::corrente().azienda.LunghezzaDesArticolo);
    Azzera_Campi_Inserimento();
    ui->txtCodiceArticolo->setText(QStringLiteral("-D"));
    // The code is validated before the descriptions are written, so anything the validation puts
    // in those fields is replaced by the reference text. If "-D" is refused, no row is inserted.
    if (!txtCodiceArticolo_Validate())
        return;
    ui->txtDescrizioneArticolo->setText(dialogo.stringaRiferimenti.left(lunghezza));
    ui->txtDescrizioneArticolo2->setText(dialogo.stringaRiferimenti.mid(lunghezza, lunghezza));
    cmdIns_Click();
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
}
