/*
 * Collects the filters for printing due dates and sends them to one of two engines. The kind
 * chosen with the radio buttons, 0 to 3, governs everything: cambiaTipo() enables the fields that
 * suit it, and Stampa() gives kind 3 to ScadenzarioAgenti as field texts and the others to
 * StampaScadenzario through selezione(). Bank and branch are validated as a pair by validaBanca()
 * and validaAgenzia(), which share the two boxes and may empty each other's. Combo positions
 * travel as numbers, so the item order set in InitCombo() carries meaning.
 */
#include "receivables/frmStampaScadenzario.h"
#include "ui_frmStampaScadenzario.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/CampiCodice.h"
#include "lookup/ui/CampiConto.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "receivables/ScadenzarioAgenti.h"
#include "receivables/StampaScadenzario.h"

#include <QIntValidator>
#include <QRegularExpressionValidator>

namespace {

DatabaseAzienda &dbStampa()
{
    return Sessione::corrente().database();
}

// A blank code stays blank instead of going through the five-digit mask, because the bank and
// branch checks read an empty box as "no code given".
QString bancaCinqueCifre(const QString &t)
{
    return t.trimmed().isEmpty() ? QString() : FormattaCodiceTesto(t.trimmed(), QStringLiteral("00000"));
}

// F4 on a bank or its branch: the answer holds the bank, a blank and the branch.
CampoCodice::Ricerca cercaBanca(QLineEdit *banca, QLineEdit *agenzia, const QString &archivio)
{
    return [banca, agenzia, archivio](QLineEdit *campo, std::function<void()> fatto) {
        // The search starts from the bank code even when F4 is pressed on the branch, so the
        // branch box briefly holds the bank.
        campo->setText(bancaCinqueCifre(banca->text()));
        ApriRicercaDaCampo(
            campo,
            [archivio](clsRicerca &r, const QString &t) { return r.F4Banche(t, dbStampa().parametri(), archivio); },
            [banca, agenzia, campo, fatto] {
                // The answer is copied first because campo is itself one of the two boxes: writing
                // the bank or the branch would overwrite it. From "12345 67890", left(5) takes
                // 12345, position 5 is the blank and mid(6, 5) takes 67890.
                const QString r = campo->text();
                banca->setText(r.left(5).trimmed());
                agenzia->setText(r.mid(6, 5).trimmed());
                fatto();
            });
    };
}

} // namespace

frmStampaScadenzario::frmStampaScadenzario(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampaScadenzario>())
{
    ui->setupUi(this);
    preparaStampa();
    statoDelCampo(ui->stbStato);
    // Captions come and go with the kind: their column keeps its width, the window its size.
    const int larghezza = fontMetrics().horizontalAdvance(QStringLiteral("Banca cli/for ")) + 8;
    for (QLabel *l : {ui->lblDaCliFor,
                      ui->lblACliFor,
                      ui->lblDaGruppo,
                      ui->lblAGruppo,
                      ui->lblDaAgente,
                      ui->lblAAgente,
                      ui->lblSottoconto,
                      ui->lblBanca,
                      ui->lblBancaPres}) {
        // The minimum width holds the column when a caption is set to empty text; the retained
        // size does the same for the bank labels, which are really hidden.
        l->setMinimumWidth(larghezza);
        // sizePolicy() returns a copy, so the change has no effect until it is set back.
        QSizePolicy p = l->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        l->setSizePolicy(p);
    }
    ColoreControlloInattivo(ui->txtDesValuta);

    // The kind is asked for when the callback runs, not now, so the field follows the radio
    // buttons: F for kind 2, C for the rest.
    CampoCodice cliFor = CampiCodice::cliFor(
        [this] { return tipoScadenze() == 2 ? QStringLiteral("F") : QStringLiteral("C"); });
    cliFor.descrivi = nullptr; // any code may bound the range
    cliFor.cifre = true;
    cliFor.etichetta = ui->lblDaCliFor;
    codiceArchivio(ui->txtDaCodice, cliFor);
    cliFor.etichetta = ui->lblACliFor;
    codiceArchivio(ui->txtACodice, cliFor);

    CampoCodice gruppo = CampiCodice::gruppoCliFor(nullptr);
    // Like the customer codes, a group may bound the range without being in the archive, so the
    // description lookup is removed.
    gruppo.descrivi = nullptr;
    gruppo.finestra.clear();
    gruppo.etichetta = ui->lblDaGruppo;
    codiceArchivio(ui->txtDaGruppo, gruppo);
    gruppo.etichetta = ui->lblAGruppo;
    codiceArchivio(ui->txtAGruppo, gruppo);

    CampoCodice agente = CampiCodice::agente(nullptr);
    agente.finestra.clear();
    agente.etichetta = ui->lblDaAgente;
    codiceArchivio(ui->txtDaAgente, agente);
    agente.etichetta = ui->lblAAgente;
    codiceArchivio(ui->txtAAgente, agente);

    codiceArchivio(ui->txtCodValuta,
                   CampiCodice::valuta(ui->txtDesValuta)
                       .avviso(QStringLiteral("Codice valuta non in archivio."), QStringLiteral(" - Codice valuta")));

    CampoCodice conto;
    conto.cifre = true;
    conto.formatta = [](const QString &t) { return FormattaCodiceTesto(t.trimmed(), QStringLiteral("0000000")); };
    conto.cerca = RicercaCodice([](const QString &t) { return CercaConto(t); });
    conto.f3 = [this] { ApriArchivioConti(windowTitle()); };
    conto.etichetta = ui->lblSottoconto;
    codiceArchivio(ui->txtSottoconto, conto);

    // Banks: digits only; the bank and its branch are checked together.
    const auto soloCifre = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // One validator serves the four boxes. A line edit does not own its validator, so the form is
    // its parent and deletes it.
    for (QLineEdit *e : {ui->txtCodiceBanca, ui->txtCodiceAgenzia, ui->txtCodiceBancaPres, ui->txtCodiceAgenziaPres})
        e->setValidator(soloCifre);
    ui->txtRighePagina->setValidator(new QIntValidator(0, 999, this));
    CampoCodice banca;
    banca.cifre = true;
    banca.cerca = cercaBanca(ui->txtCodiceBanca, ui->txtCodiceAgenzia, QString());
    CampoCodice bancaPres = banca;
    // The second pair differs from the first in the boxes it fills and in the archive argument
    // given to the search.
    bancaPres.cerca = cercaBanca(ui->txtCodiceBancaPres, ui->txtCodiceAgenziaPres, QStringLiteral("A"));
    for (QLineEdit *e : {ui->txtCodiceBanca, ui->txtCodiceAgenzia})
        codiceArchivio(e, banca);
    for (QLineEdit *e : {ui->txtCodiceBancaPres, ui->txtCodiceAgenziaPres})
        codiceArchivio(e, bancaPres);
    // The base's check formats and empties; the archive checks follow it.
    m_campi->validazione(ui->txtCodiceBanca, [this] { return validaBanca(false); });
    m_campi->validazione(ui->txtCodiceAgenzia, [this] { return validaAgenzia(false); });
    m_campi->validazione(ui->txtCodiceBancaPres, [this] { return validaBanca(true); });
    m_campi->validazione(ui->txtCodiceAgenziaPres, [this] { return validaAgenzia(true); });

    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData, ui->txtDaDataDoc, ui->txtADataDoc, ui->txtDataStampa}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    // Entering the field proposes today when it holds no valid date; a valid one is left alone.
    m_campi->alFocus(ui->txtDataStampa, [this] {
        if (!ui->txtDataStampa->data().isValid())
            ui->txtDataStampa->setText(TestoData(QDate::currentDate()));
    });
    m_campi->aggiungi(ui->txtRighePagina, GestoreCampi::Aspetto::Campo);

    for (int i = 0; i < 4; ++i) {
        // The buttons are found by object name, here and in tipoScadenze(), so the names
        // optTipoScadenze_0 to optTipoScadenze_3 in the form must be kept.
        auto *o = findChild<QRadioButton *>(QStringLiteral("optTipoScadenze_%1").arg(i));
        // Changing the choice fires toggled twice, for the button going off and for the one coming
        // on. Acting on the second alone runs cambiaTipo() once, with the new kind already in
        // place.
        connect(o, &QAbstractButton::toggled, this, [this](bool on) {
            if (on)
                cambiaTipo();
        });
    }
    InitCombo();
    ui->optTipoScadenze_0->setChecked(true);
    // Run by hand too, because setChecked is silent if the button was already on and the fields
    // would then miss their first setup.
    cambiaTipo();
    ui->txtRighePagina->setText(QString::number(Sessione::corrente().stampa.RighePaginaStampa));
}

frmStampaScadenzario::~frmStampaScadenzario() = default;

// Several readers use positions, not texts, so inserting or reordering entries changes what is
// printed. In the payment combo "Tutti" must stay at 0, since selezione() takes any higher
// position as a filter.
void frmStampaScadenzario::InitCombo()
{
    ui->cmbStato->addItems({QStringLiteral("Non pagate o parz."), QStringLiteral("Tutte")});
    ui->cmbTipoPresentazione->addItems(
        {QStringLiteral("Tutti"), QStringLiteral("Sconto"), QStringLiteral("Incasso"), QStringLiteral("S.B.F.")});
    ui->cmbTipoPeriodo->addItems(StampaScadenzario::Periodi());
    ui->cmbTipoPagamento->addItem(QStringLiteral("Tutti"));
    ui->cmbTipoPagamento->addItems(StampaScadenzario::TipiPagamento());
    ui->cmbTipoOrdinamento->addItems(
        {QStringLiteral("Codice Cli/For"), QStringLiteral("Data scadenza"), QStringLiteral("Ragione Sociale Cli/For")});
    ui->cmbTipoOrdinamento->setCurrentIndex(1);
}

// Kind 0 is the fallback and is not looked up, so a valid kind comes back even when no button is
// checked.
int frmStampaScadenzario::tipoScadenze() const
{
    for (int i = 1; i < 4; ++i)
        if (findChild<QRadioButton *>(QStringLiteral("optTipoScadenze_%1").arg(i))->isChecked())
            return i;
    return 0;
}

void frmStampaScadenzario::cambiaTipo()
{
    const int k = tipoScadenze();
    // Emptying matters because selezione() reads the boxes without asking whether they are
    // enabled: a customer code typed for kind 1 would otherwise still bound a print of kind 0.
    const auto abilita = [](QLineEdit *e, bool on, bool svuota) {
        e->setEnabled(on);
        if (on)
            ColoreControlloAttivo(e);
        else
            ColoreControlloInattivo(e);
        if (!on && svuota)
            e->clear();
    };
    const bool codici = k != 0;
    // Kind 3 shares the customer captions with kind 1; just kind 2 asks for suppliers.
    ui->lblDaCliFor->setText(!codici  ? QString()
                             : k == 2 ? QStringLiteral("Da fornitor&e")
                                      : QStringLiteral("Da client&e"));
    ui->lblACliFor->setText(!codici ? QString() : k == 2 ? QStringLiteral("A fornitore") : QStringLiteral("A cliente"));
    ui->lblDaGruppo->setText(codici ? QStringLiteral("Da gr&uppo") : QString());
    ui->lblAGruppo->setText(codici ? QStringLiteral("A gruppo") : QString());
    ui->lblDaAgente->setText(codici ? QStringLiteral("Da agente") : QString());
    ui->lblAAgente->setText(codici ? QStringLiteral("Ad agente") : QString());
    for (QLineEdit *e :
         {ui->txtDaCodice, ui->txtACodice, ui->txtDaGruppo, ui->txtAGruppo, ui->txtDaAgente, ui->txtAAgente})
        abilita(e, codici, true);
    // Account and banks go with kinds 1 and 2. The arguments built for kind 3 in Stampa() have no
    // place for them.
    const bool conto = k == 1 || k == 2;
    ui->lblSottoconto->setText(conto ? QStringLiteral("Sottoconto") : QString());
    abilita(ui->txtSottoconto, conto, true);
    for (QLabel *l : {ui->lblBanca, ui->lblBancaPres})
        l->setVisible(conto);
    // The bank codes keep their text when the kind changes.
    for (QLineEdit *e : {ui->txtCodiceBanca, ui->txtCodiceAgenzia, ui->txtCodiceBancaPres, ui->txtCodiceAgenziaPres})
        abilita(e, conto, false);
    // Rows per page is passed to the kind 3 engine alone; selezione() does not read it.
    ui->txtRighePagina->setEnabled(k == 3);
}

// Returns true to accept the field. The customer's bank is looked up at once, while the
// presentation bank waits for its branch, because validaAgenzia() tests those two together.
bool frmStampaScadenzario::validaBanca(bool presentazione)
{
    // During a search the box may hold a code put there by cercaBanca() and not the user's entry,
    // so nothing is judged or changed.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QLineEdit *banca = presentazione ? ui->txtCodiceBancaPres : ui->txtCodiceBanca;
    QLineEdit *agenzia = presentazione ? ui->txtCodiceAgenziaPres : ui->txtCodiceAgenzia;
    banca->setText(bancaCinqueCifre(banca->text()));
    if (banca->text().isEmpty()) {
        // A branch means nothing without its bank, so it goes as well.
        agenzia->clear();
        return true;
    }
    if (presentazione)
        return true;
    // Just a blank is passed as the branch: at this point the question is about the bank, and the
    // pair is tested when the branch is left.
    QString senzaAgenzia = QStringLiteral(" ");
    if (EsisteBancaCliente(dbStampa(), banca->text(), senzaAgenzia))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("CODICE BANCA non in archivio."), QStringLiteral("STAMPA SCADENZARIO - Codice banca"));
    // The rejected code stays selected, so the next key typed replaces it.
    banca->selectAll();
    return false;
}

// Checks the branch together with the bank already in the other box, against the company's banks
// for the presentation pair and the customers' banks for the other.
bool frmStampaScadenzario::validaAgenzia(bool presentazione)
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QLineEdit *banca = presentazione ? ui->txtCodiceBancaPres : ui->txtCodiceBanca;
    QLineEdit *agenzia = presentazione ? ui->txtCodiceAgenziaPres : ui->txtCodiceAgenzia;
    agenzia->setText(bancaCinqueCifre(agenzia->text()));
    if (agenzia->text().isEmpty()) {
        // The presentation pair counts only when complete, so an empty branch empties its bank.
        // For the customer's bank, the bank alone is a usable filter and is kept.
        if (presentazione)
            banca->clear();
        return true;
    }
    if (presentazione) {
        // Either answer proves that the pair exists: a bank stored without a description still
        // passes through its ABI.
        if (!GetDescrizioneBancaAzienda(dbStampa(), banca->text(), agenzia->text()).isEmpty()
            || !GetABIBancaAzienda(dbStampa(), banca->text(), agenzia->text()).isEmpty())
            return true;
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice banca non in archivio."),
                     QStringLiteral("STAMPA SCADENZARIO - Codice banca"));
        agenzia->selectAll();
        return false;
    }
    QString a = agenzia->text();
    if (EsisteBancaCliente(dbStampa(), banca->text(), a))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Codice Agenzia non in archivio."), QStringLiteral("SCADENZIARIO - Codice agenzia"));
    agenzia->clear();
    return false;
}

SelezioneScadenzario frmStampaScadenzario::selezione() const
{
    SelezioneScadenzario s;
    const int k = tipoScadenze();
    // Kind 0 leaves the type empty. Kind 3 does not arrive here from Stampa(), which handles it
    // earlier.
    s.tipo = k == 1 ? QStringLiteral("C") : k == 2 ? QStringLiteral("F") : QString();
    s.daCodice = ui->txtDaCodice->text().trimmed();
    s.aCodice = ui->txtACodice->text().trimmed();
    // The filter is the first two characters of the entry, so one that begins with "RB" gives
    // "RB". Every text from TipiPagamento() must therefore start with its code.
    s.tipoEffetto = ui->cmbTipoPagamento->currentIndex() > 0 ? ui->cmbTipoPagamento->currentText().left(2) : QString();
    s.daScadenza = ui->txtDaData->data();
    s.aScadenza = ui->txtAData->data();
    s.daDataDoc = ui->txtDaDataDoc->data();
    s.aDataDoc = ui->txtADataDoc->data();
    s.stato = ui->cmbStato->currentIndex();
    s.presentazione = ui->cmbTipoPresentazione->currentIndex();
    s.bancaPresentazione = ui->txtCodiceBancaPres->text().trimmed();
    s.agenziaPresentazione = ui->txtCodiceAgenziaPres->text().trimmed();
    s.banca = ui->txtCodiceBanca->text().trimmed();
    s.agenzia = ui->txtCodiceAgenzia->text().trimmed();
    s.daAgente = ui->txtDaAgente->text().trimmed();
    s.aAgente = ui->txtAAgente->text().trimmed();
    s.daGruppo = ui->txtDaGruppo->text().trimmed();
    s.aGruppo = ui->txtAGruppo->text().trimmed();
    s.soloInsoluti = ui->chkStampaInsoluti->isChecked();
    s.ordine = ui->cmbTipoOrdinamento->currentIndex();
    // Shifted by one: the first entry gives -1 and the second gives 0.
    s.periodo = ui->cmbTipoPeriodo->currentIndex() - 1;
    s.sottoconto = ui->txtSottoconto->text().trimmed();
    s.valuta = ui->txtCodValuta->text().trimmed();
    return s;
}

bool frmStampaScadenzario::Stampa()
{
    // This engine takes the boxes as they stand, dates as text and codes untrimmed, and does not
    // go through selezione().
    if (tipoScadenze() == 3) {
        ScadenzarioAgenti::Argomenti a;
        a.dataStampa = ui->txtDataStampa->Text();
        a.daAgente = ui->txtDaAgente->text();
        a.aAgente = ui->txtAAgente->text();
        a.daScadenza = ui->txtDaData->Text();
        a.aScadenza = ui->txtAData->Text();
        a.daDataDoc = ui->txtDaDataDoc->Text();
        a.aDataDoc = ui->txtADataDoc->Text();
        a.daCliente = ui->txtDaCodice->text();
        a.aCliente = ui->txtACodice->text();
        a.daGruppo = ui->txtDaGruppo->text();
        a.aGruppo = ui->txtAGruppo->text();
        a.stato = ui->cmbStato->currentIndex();
        a.presentazione = ui->cmbTipoPresentazione->currentIndex();
        a.pagamento = ui->cmbTipoPagamento->currentText();
        a.periodo = ui->cmbTipoPeriodo->currentText();
        // Position and caption travel in one string, with the number padded to three characters:
        // the default choice gives "1", two blanks and "Data scadenza".
        a.ordine = QString::number(ui->cmbTipoOrdinamento->currentIndex()).leftJustified(3)
                   + ui->cmbTipoOrdinamento->currentText();
        a.righePagina = ui->txtRighePagina->text();
        ScadenzarioAgenti motore(dbStampa());
        motore.titolo = windowTitle();
        return motore.stampa(a);
    }
    if (!ui->txtDataStampa->data().isValid()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio"), windowTitle());
        // Moving the focus here also sets off the alFocus handler from the constructor, which
        // proposes today's date, so the user can simply print again.
        ui->txtDataStampa->setFocus(Qt::OtherFocusReason);
        return false;
    }
    avvisi().cursoreAttesa(true);
    // The result is held so that the wait cursor is removed before returning, whether the print
    // succeeded or not.
    const bool ok = StampaScadenzario::stampa(dbStampa(), selezione(), this);
    avvisi().cursoreAttesa(false);
    return ok;
}
