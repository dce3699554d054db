#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/GestoreCampi.h"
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
    m_campi->aggiungi(ui->txtCodicePagamento, A::SalvaValore);
    m_campi->alFocus(ui->txtCodicePagamento, [this] {
        stato(QStringLiteral(" Digitare il codice pagamento.   (Premere F4 per la lista dei codici) (Premere F3 per "
                             "inserire un nuovo tipo di pagamento)"));
    });
    codiceAltriDati(
        ui->txtCodicePagamento,
        ricercaPagamenti,
        [this] { return txtCodicePagamento_Validate(); },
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
        if (!ui->txtInizioScadenza->data().isValid()) {
            const bool prima = m_mostrando;
            m_mostrando = true;
            ui->txtInizioScadenza->setText(TestoData(QDate::currentDate()));
            m_mostrando = prima;
        }
        stato(QStringLiteral("Indicare la data diversa di inizio calcolo delle scadenze"));
    });
    m_campi->validazione(ui->txtInizioScadenza, [this] { return VerificaDataCampo(ui->txtInizioScadenza); });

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
        ui->txtCodiceBanca,
        [this](clsRicerca &r, const QString &t) { return ricercaBanca(r, t); },
        [this] { return validaBanca(); },
        banche,
        false);
    m_campi->validazione(ui->txtCodiceAgenzia, [this] { return validaAgenzia(); });
    m_f3AltriDati.insert(ui->txtCodiceAgenzia, banche);

    // Charging the collection expenses takes them from the payment terms again.
    connect(ui->chkAddebitoSpese, &QCheckBox::clicked, this, [this] {
        if (inStatoDati())
            (void) applicaPagamento(false);
    });
    connect(ui->imgRiferimento, &QPushButton::clicked, this, [this] {
        if (inStatoDati() && ValidateControls())
            imgRiferimento_Click();
    });
    // Enabled only by terms that count from a date of their own.
    ui->txtInizioScadenza->setEnabled(false);
    ui->lblInizioScadenza->setEnabled(false);
}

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

void frmDocumentiVendita::leggiTestataPagamento()
{
    TestataDocumento &t = m_doc->testata();
    t.descrizionePagamento = ui->txtDesPagamento->text();
    t.dataDiversaInizio = ui->txtInizioScadenza->data();
    t.codiceBanca = ui->txtCodiceBanca->text().trimmed();
    t.descrizioneBanca = ui->txtDescrizioneBanca->text();
    t.codiceAgenzia = ui->txtCodiceAgenzia->text().trimmed();
    t.descrizioneAgenzia = ui->txtDescrizioneAgenzia->text();
}

void frmDocumentiVendita::mostraTestataPagamento()
{
    const TestataDocumento &t = m_doc->documento().testata;
    const bool prima = m_mostrando;
    m_mostrando = true;
    ui->txtInizioScadenza->setText(TestoData(t.dataDiversaInizio));
    ui->txtCodiceBanca->setText(t.codiceBanca);
    ui->txtDescrizioneBanca->setText(t.descrizioneBanca);
    ui->txtCodiceAgenzia->setText(t.codiceAgenzia);
    ui->txtDescrizioneAgenzia->setText(t.descrizioneAgenzia);
    ui->txtScadenze->setText(t.scadenze);
    m_mostrando = prima;
    // A stored document enables the start date by its terms as they are now.
    PagamentoDocumento p;
    abilitaInizioScadenza(!t.codicePagamento.trimmed().isEmpty()
                          && LeggiPagamentoDocumento(m_db, t.codicePagamento, p) == EsitoCodiceDocumento::Trovato
                          && p.dataDiversa());
}

bool frmDocumentiVendita::txtCodicePagamento_Validate()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    return applicaPagamento(true);
}

bool frmDocumentiVendita::applicaPagamento(bool soloSeVariato)
{
    const QString codice = codiceACifre(ui->txtCodicePagamento->text(), 3);
    const bool prima = m_mostrando;
    m_mostrando = true;
    ui->txtCodicePagamento->setText(codice);
    m_mostrando = prima;
    leggiTestata();
    TestataDocumento &t = m_doc->testata();
    if (codice.isEmpty()) {
        t.codicePagamento.clear();
        t.descrizionePagamento.clear();
        t.scontoPagamento = 0;
        t.speseIncasso = {};
        t.dataDiversaInizio = {};
        abilitaInizioScadenza(false);
    } else {
        PagamentoDocumento p;
        avvisi().cursoreAttesa(true);
        const EsitoCodiceDocumento esito = LeggiPagamentoDocumento(m_db, codice, p);
        avvisi().cursoreAttesa(false);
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
        if (soloSeVariato && CampoInvariato(ui->txtCodicePagamento))
            return true;
        t.codicePagamento = codice;
        t.descrizionePagamento = p.descrizione;
        double cambio = t.cambio;
        t.speseIncasso = t.addebitoSpese
                             ? ImportoDocumento(MoltiplicaImportoPerCambio(p.speseIncasso, cambio), t.valuta)
                             : Valuta();
        t.scontoPagamento = p.sconto;
        if (p.dataDiversa())
            t.dataDiversaInizio = p.dataDiversaInizio;
    }
    mostraTestata(false);
    ricalcola();
    return true;
}

bool frmDocumentiVendita::validaBanca()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString codice = codiceACifre(ui->txtCodiceBanca->text(), 5);
    m_mostrando = true;
    ui->txtCodiceBanca->setText(codice);
    QString descrizione;
    if (codice.isEmpty()) {
        ui->txtDescrizioneBanca->clear();
        ui->txtCodiceAgenzia->clear();
        ui->txtDescrizioneAgenzia->clear();
        m_mostrando = false;
        leggiTestataPagamento();
        return true;
    }
    m_mostrando = false;
    avvisi().cursoreAttesa(true);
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
    m_mostrando = true;
    ui->txtDescrizioneBanca->setText(descrizione);
    m_mostrando = false;
    leggiTestataPagamento();
    if (auto agenzia = std::exchange(m_agenziaRicercata, std::nullopt)) {
        m_mostrando = true;
        ui->txtCodiceAgenzia->setText(*agenzia);
        m_mostrando = false;
        (void) validaAgenzia();
    }
    return true;
}

bool frmDocumentiVendita::validaAgenzia()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString codice = codiceACifre(ui->txtCodiceAgenzia->text(), 5);
    m_mostrando = true;
    ui->txtCodiceAgenzia->setText(codice);
    m_mostrando = false;
    QString descrizione;
    if (!codice.isEmpty()) {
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
            m_mostrando = true;
            ui->txtCodiceAgenzia->clear();
            m_mostrando = false;
            return false;
        }
    }
    m_mostrando = true;
    ui->txtDescrizioneAgenzia->setText(descrizione);
    m_mostrando = false;
    leggiTestataPagamento();
    return true;
}

QString frmDocumentiVendita::ricercaBanca(clsRicerca &r, const QString &testo)
{
    const QString risposta = r.F4Banche(codiceACifre(testo, 5),
                                        Sessione::corrente().database().parametri(),
                                        QStringLiteral("C"));
    m_agenziaRicercata = risposta.mid(6, 5).trimmed();
    if (risposta.left(5).trimmed() != ui->txtCodiceBanca->text().trimmed())
        segnaModificato();
    return risposta.left(5).trimmed();
}

bool frmDocumentiVendita::tastoPagamento(QKeyEvent *e, QWidget *campo)
{
    // F4 on the agency is the bank's lookup.
    if (campo != ui->txtCodiceAgenzia || e->key() != Qt::Key_F4 || (e->modifiers() & Qt::ShiftModifier))
        return false;
    ui->txtCodiceBanca->setFocus(Qt::OtherFocusReason);
    ApriRicercaDaCampo(
        ui->txtCodiceBanca,
        [this](clsRicerca &r, const QString &t) { return ricercaBanca(r, t); },
        [this] { (void) m_campi->valida(ui->txtCodiceBanca); });
    return true;
}

void frmDocumentiVendita::Genera_Testo_Scadenze()
{
    leggiTestata();
    if (m_doc->calcolaTotali())
        mostraTotali();
    TestataDocumento &t = m_doc->testata();
    t.scadenze = GeneraTestoScadenze(m_db, t, m_doc->totali(), didascalia());
    const bool prima = m_mostrando;
    m_mostrando = true;
    ui->txtScadenze->setText(t.scadenze);
    m_mostrando = prima;
}

void frmDocumentiVendita::imgRiferimento_Click()
{
    const QString tipo = m_doc->tipo().parola;
    int indice = 0;
    if (tipo == QLatin1String("ORDINE") || tipo == QLatin1String("PREVENTIVO")) {
        avvisi().beep();
        return;
    }
    if (tipo == QLatin1String("FATTURA") || tipo == QLatin1String("FATTURA DIFFERITA")
        || tipo == QLatin1String("FATTURA ACCOMPAGNATORIA")) {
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
    const int lunghezza = std::max(1, Sessione::corrente().azienda.LunghezzaDesArticolo);
    Azzera_Campi_Inserimento();
    m_mostrando = true;
    ui->txtCodiceArticolo->setText(QStringLiteral("-D"));
    m_mostrando = false;
    if (!txtCodiceArticolo_Validate())
        return;
    m_mostrando = true;
    ui->txtDescrizioneArticolo->setText(dialogo.stringaRiferimenti.left(lunghezza));
    ui->txtDescrizioneArticolo2->setText(dialogo.stringaRiferimenti.mid(lunghezza, lunghezza));
    m_mostrando = false;
    cmdIns_Click();
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
}
