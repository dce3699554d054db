/*
 * Collects which customer commitments to fulfil and the number, series, date and causal of the
 * invoice or delivery note to generate from them. Commitments come either from a typed number and
 * series or from rows selected in a search list, and cmbEvasione decides which half of the form is
 * active. Elabora checks everything, takes a lock, writes one plan row per commitment and leaves
 * the generation data in the session's consegna, where ModoGenerazione stays 0 unless it succeeds.
 * The reference and partial fulfilment options are read from the settings at opening and written
 * back once.
 */
#include "documents/frmEvasioneImpegni.h"
#include "ui_frmEvasioneImpegni.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/CausaliEvasione.h"
#include "documents/DocumentiDaImpegni.h"
#include "documents/SelezioneEvasioneImpegni.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/RicercheDocumenti.h"
#include "rules/RigheDocumenti.h"
#include "rules/SerieDocumenti.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QToolBar>

namespace {

// Asks the session at each use instead of keeping a reference, so the helpers below work on the
// database that is current when they run.
DatabaseAzienda &dbEvasione()
{
    return Sessione::corrente().database();
}

// Shaped as a callback for ApriRicercaDaCampo; both F4 and validaRicerca open the customer search
// through it.
QString ricercaClienteImpegni(clsRicerca &r, const QString &t)
{
    return r.F4CliFor(t, dbEvasione().parametri(), QStringLiteral("C"));
}

// Shared by the F4 link on the causal field and by validaCausale, so both open the same search.
QString ricercaCausaleImpegni(clsRicerca &r, const QString &t)
{
    return r.F4CauMag(t, dbEvasione().parametri(), {});
}

} // namespace

// docGe fixes for the dialog's whole life whether it prepares an invoice or a delivery note: the
// title, the proposed number, the causal checks and the plan depend on it.
frmEvasioneImpegni::frmEvasioneImpegni(const QString &docGe, QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmEvasioneImpegni>())
    , m_docGe(docGe)
{
    ui->setupUi(this);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *elabora = aggiungiStrumento(m_barra, "mnuElabora", QStringLiteral("&Elabora"), "system-run-symbolic");
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("Esci"), "application-exit-symbolic");
    layout()->setMenuBar(m_barra);
    ImpostaScorciatoieMenu(m_barra);
    connect(elabora, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    connect(esci, &QAction::triggered, this, [this] {
        // Zero tells whoever reads the session that nothing is to be generated.
        Sessione::corrente().consegna.ModoGenerazione = 0;
        close();
    });
    suInvio([this] { Elabora(); });
    suEsc([this] { close(); });

    m_campi->aggiungi(ui->cmbEvasione);
    m_campi->aggiungi(ui->txtNumeroDoc, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    m_campi->aggiungi(ui->txtSerie);
    // Blanks around a stored series are removed on entry, so that typing does not continue after
    // them.
    m_campi->alFocus(ui->txtSerie, [this] { ui->txtSerie->setText(ui->txtSerie->text().trimmed()); });
    m_campi->validazione(ui->txtSerie, [this] {
        ui->txtSerie->setText(ui->txtSerie->text().toUpper());
        return true;
    });
    m_campi->allUscita(ui->txtNumeroDoc,
                       [] { MessaggioBarraStato(QStringLiteral(" Digitare il numero del documento")); });
    m_campi->aggiungi(ui->txtRicerca);
    m_campi->validazione(ui->txtRicerca, [this] { return validaRicerca(); });
    m_campi->aggiungi(ui->lstRicerca);
    m_campi->aggiungi(ui->chkEvasioneParziale);
    m_campi->aggiungi(ui->txtCodiceCausale);
    m_campi->validazione(ui->txtCodiceCausale, [this] { return validaCausale(); });
    CollegaF4(*m_campi, ui->txtCodiceCausale, ricercaCausaleImpegni);
    m_campi->aggiungi(ui->txtSerieDocGen);
    m_campi->alFocus(ui->txtSerieDocGen, [this] { ui->txtSerieDocGen->setText(ui->txtSerieDocGen->text().trimmed()); });
    m_campi->validazione(ui->txtSerieDocGen, [this] {
        ui->txtSerieDocGen->setText(ui->txtSerieDocGen->text().trimmed().toUpper());
        return true;
    });
    m_campi->aggiungi(ui->txtNumeroDocGen, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // The number is proposed again at each entry into the field, replacing what it held, because
    // the series it depends on may have changed meanwhile.
    m_campi->alFocus(ui->txtNumeroDocGen, [this] { ui->txtNumeroDocGen->setText(QString::number(Trova_numero_doc())); });
    m_campi->aggiungi(ui->txtDataDocGen, GestoreCampi::Aspetto::Proprio);
    // Fills in today when the field has no valid date. It runs on entry and again before
    // validation, so a field cleared by the user is checked with today's date in it.
    const auto oggi = [this] {
        if (!ui->txtDataDocGen->data().isValid())
            ui->txtDataDocGen->setText(TestoData(QDate::currentDate()));
    };
    m_campi->alFocus(ui->txtDataDocGen, oggi);
    m_campi->validazione(ui->txtDataDocGen, [this, oggi] {
        oggi();
        return VerificaDataCampo(ui->txtDataDocGen);
    });
    // F4 on the commitment's number or series, and on the customer of the search.
    altriTasti([this](QKeyEvent *e) {
        // Returning false leaves the key unhandled, as for Shift+F4 or F4 on another field.
        if (e->key() != Qt::Key_F4 || (e->modifiers() & Qt::ShiftModifier))
            return false;
        if (ui->txtNumeroDoc->hasFocus() || ui->txtSerie->hasFocus()) {
            cercaImpegno();
            return true;
        }
        // Index 1 is the search by customer; a counterpart document number has no list to pick
        // from.
        if (ui->txtRicerca->hasFocus() && ui->cmbEvasione->currentIndex() == 1) {
            // The picked value goes through validaRicerca so that a numeric code gets the same
            // zero padding as a typed one.
            ApriRicercaDaCampo(ui->txtRicerca, ricercaClienteImpegni, {});
            (void) validaRicerca();
            return true;
        }
        return false;
    });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // Init_Controlli calls the handler itself.
    connect(ui->cmbEvasione, &QComboBox::activated, this, [this] { cmbEvasione_Click(); });
    connect(ui->cmdRicerca, &QPushButton::clicked, this, [this] { cmdRicerca_Click(); });
    Init_Controlli();
    m_campi->accettaValori();
    adjustSize();
    CentraForm(this);
    // The first key typed is the commitment's number, not a choice of the search's kind.
    ui->txtNumeroDoc->setFocus(Qt::OtherFocusReason);
}

frmEvasioneImpegni::~frmEvasioneImpegni()
{
    // Covers a dialog that goes away without a close event. The widgets still exist here, and
    // SaveControlli does nothing if the options were already written.
    SaveControlli();
}

QAction *frmEvasioneImpegni::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

void frmEvasioneImpegni::closeEvent(QCloseEvent *e)
{
    SaveControlli();
    DialogoBase::closeEvent(e);
}

QString frmEvasioneImpegni::didascaliaBreve() const
{
    // The result is part of the settings keys in LoadControlli and SaveControlli, so changing a
    // window title also changes where the options are stored. Only the text after an arrow counts:
    // "A->B" gives "B", while "Fattura da impegni" has no arrow and is used whole.
    const QString c = windowTitle();
    const int freccia = c.indexOf(QStringLiteral("->"));
    return freccia < 0 ? c : c.mid(freccia + 2);
}

QString frmEvasioneImpegni::docVe() const
{
    // Empty for a delivery note, since the choice between the two invoice types exists only in
    // invoice mode.
    if (m_docGe != ModoFatturaImpegno)
        return {};
    return ui->optTipoFattura0->isChecked() ? QStringLiteral("FATTURA") : QStringLiteral("FATTURA ACCOMPAGNATORIA");
}

void frmEvasioneImpegni::Init_Controlli()
{
    // The title must be set before LoadControlli, which builds its keys from it.
    if (m_docGe == ModoFatturaImpegno) {
        setWindowTitle(QStringLiteral("Fattura da impegni"));
    } else {
        setWindowTitle(QStringLiteral("D.d.T. da impegni"));
        ui->fraTipoFattura->hide();
    }
    ui->cmbEvasione->clear();
    // The order is a contract: elsewhere index 0 means a typed number, 1 a search by customer and
    // 2 a search by counterpart document.
    ui->cmbEvasione->addItems(
        {QStringLiteral("Impegno n."), QStringLiteral("Ricerca per cliente"), QStringLiteral("Ricerca per doc.contr.")});
    ui->cmbEvasione->setCurrentIndex(0);
    cmbEvasione_Click();
    LoadControlli();
}

void frmEvasioneImpegni::LoadControlli()
{
    // "1" and "2" pick their own button; a missing setting or another value falls back to the
    // first.
    const QString r = LeggiRiferimento(QStringLiteral("Riferimenti a corpo ") + didascaliaBreve(), QStringLiteral("0"))
                          .trimmed();
    (r == QLatin1String("1")   ? ui->optRiferimenti1
     : r == QLatin1String("2") ? ui->optRiferimenti2
                               : ui->optRiferimenti0)
        ->setChecked(true);
    ui->chkEvasioneParziale->setChecked(
        LeggiRiferimento(didascaliaBreve() + QStringLiteral(" - Evasione parziale"), QStringLiteral("0")).trimmed()
        == QLatin1String("1"));
}

void frmEvasioneImpegni::SaveControlli()
{
    // Several paths call this, and only the first one writes. With the database closed it leaves
    // the flag down, as nothing has been stored.
    if (m_impostazioniScritte || !dbEvasione().aperto())
        return;
    m_impostazioniScritte = true;
    const QString r = ui->optRiferimenti1->isChecked()   ? QStringLiteral("1")
                      : ui->optRiferimenti2->isChecked() ? QStringLiteral("2")
                      : ui->optRiferimenti0->isChecked() ? QStringLiteral("0")
                                                         : QString();
    // With no button checked the stored choice is kept rather than overwritten by an empty one.
    if (!r.isEmpty())
        (void) ScriviRiferimento(QStringLiteral("Riferimenti a corpo ") + didascaliaBreve(), r);
    (void) ScriviRiferimento(didascaliaBreve() + QStringLiteral(" - Evasione parziale"),
                             ui->chkEvasioneParziale->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmEvasioneImpegni::cmbEvasione_Click()
{
    const int modo = ui->cmbEvasione->currentIndex();
    // No selection, index -1, counts as the typed number too.
    const bool numero = modo <= 0;
    // The casts give the list one element type, without which the loop over different widget
    // classes would not compile.
    for (QWidget *w : {static_cast<QWidget *>(ui->txtNumeroDoc), static_cast<QWidget *>(ui->txtSerie)}) {
        w->setEnabled(numero);
        numero ? ColoraControlliAttivi(w) : ColoraControlliInattivi(w);
    }
    // A number left over from the other mode would be misleading, since Elabora ignores it once a
    // search is chosen.
    if (!numero) {
        ui->txtNumeroDoc->clear();
        ui->txtSerie->clear();
    }
    ui->txtRicerca->setEnabled(!numero);
    // Cleared on every change, as the same box holds a customer in one mode and a document number
    // in the other. The list goes too: its rows answer the previous search.
    ui->txtRicerca->clear();
    for (QWidget *w : {static_cast<QWidget *>(ui->lstRicerca),
                       static_cast<QWidget *>(ui->cmdRicerca),
                       static_cast<QWidget *>(ui->lblTestata)}) {
        w->setEnabled(!numero);
    }
    numero ? ColoraControlliInattivi(ui->txtRicerca) : ColoraControlliAttivi(ui->txtRicerca);
    ui->lstRicerca->clear();
    if (modo == 1) {
        ui->txtRicerca->setToolTip(QStringLiteral("Inserire il codice cliente o la ragione sociale"));
        ui->txtRicerca->setStatusTip(QStringLiteral(" Digitare il codice del cliente per l'evasione impegni."));
    } else if (modo == 2) {
        ui->txtRicerca->setToolTip(QStringLiteral("Inserire il numero di documento della controparte ricercato."));
        ui->txtRicerca->setStatusTip(QStringLiteral(" Digitare il numero di documento controparte ricercato."));
    }
}

void frmEvasioneImpegni::cercaImpegno()
{
    // While the flag is up validaRicerca and validaCausale accept at once, so a focus change
    // caused by the search window does not start a second search.
    Sessione::corrente().consegna.RicercaInCorso = true;
    const DocumentoScelto d = OggettoRicerca().F4DocVe(QString(), dbEvasione().parametri(), QStringLiteral("I"));
    Sessione::corrente().consegna.RicercaInCorso = false;
    // The key holds the number in its first six characters and the series in the next six: "
    // 123A     " gives number 123 and series A. Closing the search without a choice empties both
    // fields.
    ui->txtSerie->setText(d.scelto() ? d.KeyDoc.mid(6, 6).trimmed() : QString());
    ui->txtNumeroDoc->setText(d.scelto() ? d.KeyDoc.mid(0, 6).trimmed() : QString());
    ui->txtNumeroDoc->setFocus(Qt::OtherFocusReason);
}

// Normalises the customer and never refuses it: every path returns true, so the user can always
// leave the field.
bool frmEvasioneImpegni::validaRicerca()
{
    // The counterpart number is taken as typed.
    if (ui->cmbEvasione->currentIndex() != 1 || Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = ui->txtRicerca->text().trimmed();
    if (t.isEmpty())
        return true;
    // Text with anything but digits is taken as a name to look up, not as a code.
    if (ContieneNonCifre(t)) {
        ApriRicercaDaCampo(ui->txtRicerca, ricercaClienteImpegni, {});
        return true;
    }
    // 42 becomes 000042, while a code longer than six digits keeps its length. Zero stays as
    // typed, and so does a number too large for the conversion, which yields 0.
    if (t.toLongLong() != 0)
        ui->txtRicerca->setText(QStringLiteral("%1").arg(t.toLongLong(), 6, 10, QLatin1Char('0')));
    return true;
}

// Accepts an empty causal, in which case Elabora finds one for each commitment. An accepted causal
// also proposes the series and number of the new document.
bool frmEvasioneImpegni::validaCausale()
{
    QLineEdit *c = ui->txtCodiceCausale;
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    // The search may replace the text, so the field is read again below instead of being copied
    // beforehand.
    if (ContieneNonCifre(c->text().trimmed()))
        ApriRicercaDaCampo(c, ricercaCausaleImpegni, {});
    c->setText(FormattaCodice3CifreBis(c->text().trimmed()));
    if (c->text().isEmpty()) {
        ui->txtDescrizioneCausale->clear();
        return true;
    }
    ui->txtDescrizioneCausale->setText(GetDescrizioneCausale(dbEvasione(), c->text()));
    // Only causals whose counterpart is a customer, "C", are accepted; the text stays selected to
    // be typed over.
    if (GetControparte(dbEvasione(), c->text()) != QLatin1String("C")) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Causale di magazzino non utilizzabile."),
                     windowTitle() + QStringLiteral(" - Codice causale"));
        c->selectAll();
        return false;
    }
    // Series before number, because Trova_numero_doc reads the series from its field. The date
    // takes part as well, to expand the series mask.
    ui->txtSerieDocGen->setText(
        EspandiMascheraNumero(GetSerieProposta(dbEvasione(), c->text()), ui->txtDataDocGen->Text()));
    ui->txtNumeroDocGen->setText(QString::number(Trova_numero_doc()));
    return true;
}

// Only proposes a number for the current mode and series. Nothing is reserved, which is why
// Elabora checks again that the document does not exist.
qint64 frmEvasioneImpegni::Trova_numero_doc()
{
    avvisi().cursoreAttesa(true);
    const qint64 n = NumeroDocumentoDaGenerare(dbEvasione(), m_docGe, ui->txtSerieDocGen->text().trimmed());
    avvisi().cursoreAttesa(false);
    return n;
}

void frmEvasioneImpegni::cmdRicerca_Click()
{
    ui->lstRicerca->clear();
    if (ui->cmbEvasione->currentIndex() <= 0)
        return;
    avvisi().cursoreAttesa(true);
    const auto trovati = CercaImpegniEvadibili(dbEvasione(),
                                               ui->cmbEvasione->currentIndex() == 1 ? RicercaImpegni::PerCliente
                                                                                    : RicercaImpegni::PerDocControparte,
                                               ui->txtRicerca->text());
    avvisi().cursoreAttesa(false);
    // No value means the query failed and the error is shown; an empty result is valid and simply
    // leaves the list blank.
    if (!trovati) {
        erroreNonGestito(dbEvasione().ultimoErrore(), windowTitle());
        return;
    }
    // Elabora gets number, series and date back by parsing this text with daRigaLista, so the two
    // formats must change together.
    for (const ImpegnoEvadibile &i : *trovati)
        ui->lstRicerca->addItem(i.rigaLista());
}

// Common end of every refused check: it always returns false, so a check can return its result
// directly. With a null field it only shows the message.
bool frmEvasioneImpegni::rifiuta(const QString &testo, QWidget *campo, bool seleziona)
{
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    mostraAvviso(testo, windowTitle());
    if (campo) {
        // A disabled widget cannot take the focus, so the field is enabled first.
        campo->setEnabled(true);
        campo->setFocus(Qt::OtherFocusReason);
        if (auto *l = qobject_cast<QLineEdit *>(campo); l && seleziona)
            l->selectAll();
    }
    return false;
}

// Stops at the first gap, so the user sees one message at a time. The causal is not among the
// required fields.
bool frmEvasioneImpegni::Verifica_campi_obbligatori()
{
    const QString obbligatorio = QStringLiteral("Campo obbligatorio.");
    if (ui->cmbEvasione->currentIndex() <= 0 && ui->txtNumeroDoc->text().trimmed().isEmpty())
        return rifiuta(obbligatorio, ui->txtNumeroDoc);
    if (ui->cmbEvasione->currentIndex() > 0 && ui->lstRicerca->selectedItems().isEmpty())
        return rifiuta(QStringLiteral("Selezionare almeno un impegno da evadere."), nullptr);
    if (ui->txtNumeroDocGen->text().trimmed().isEmpty())
        return rifiuta(obbligatorio, ui->txtNumeroDocGen);
    if (!ui->txtDataDocGen->data().isValid())
        return rifiuta(obbligatorio, ui->txtDataDocGen);
    return true;
}

// Works in two parts. First come all the checks, each of which can stop with nothing written; then
// the lock, the plan and the session data. ModoGenerazione is cleared at the start and set only
// after the plan is written, so an early return leaves it at 0.
void frmEvasioneImpegni::Elabora()
{
    Sessione &s = Sessione::corrente();
    s.consegna.ModoGenerazione = 0;
    DatabaseAzienda &db = dbEvasione();
    if (!Verifica_campi_obbligatori())
        return;
    const QString numeroGen = ui->txtNumeroDocGen->text().trimmed();
    const QString serieGen = ui->txtSerieDocGen->text().trimmed().toUpper();
    const bool ddt = m_docGe == ModoDdtImpegno;
    // "D" looks among delivery notes and "F" among invoices, for the same number and series.
    if (EsisteDocumentoNumeroSerieTipo(db, numeroGen, serieGen, ddt ? QStringLiteral("D") : QStringLiteral("F"))) {
        rifiuta(QStringLiteral("Documento di vendita già esistente."), ui->txtNumeroDocGen, true);
        return;
    }
    const QString causale = ui->txtCodiceCausale->text().trimmed();
    // The counterpart is checked here again, and the kind of causal for the first time: a delivery
    // note needs a DDT causal and an invoice needs one that is not.
    if (!causale.isEmpty()) {
        if (GetControparte(db, causale) != QLatin1String("C")) {
            rifiuta(QStringLiteral("Causale di magazzino non utilizzabile perche' la controparte deve essere un "
                                   "cliente."),
                    ui->txtCodiceCausale,
                    true);
            return;
        }
        const bool causaleDdt = IsCausaleDDT(db, causale);
        if (ddt && !causaleDdt) {
            rifiuta(QStringLiteral("Causale di magazzino non utilizzabile perche' non è di tipo DDT."),
                    ui->txtCodiceCausale,
                    true);
            return;
        }
        if (!ddt && causaleDdt) {
            rifiuta(QStringLiteral("Causale di magazzino non utilizzabile perche' è di tipo DDT."),
                    ui->txtCodiceCausale,
                    true);
            return;
        }
    }
    // The commitments, in list order; those fulfilled together share their header and footer.
    QList<QStringList> impegni; // number, series, date
    if (ui->cmbEvasione->currentIndex() <= 0) {
        const QString numero = ui->txtNumeroDoc->text().trimmed();
        const QString serie = ui->txtSerie->text().trimmed();
        if (!EsisteDocumentoNumeroSerieTipo(db, numero, serie, QStringLiteral("I"))) {
            rifiuta(QStringLiteral("Impegno inesistente."), ui->txtNumeroDoc, true);
            return;
        }
        // Looks up the date so that this entry has the same three parts as those parsed from the
        // list.
        impegni << QStringList{numero, serie, GetDataDocumento(db, numero, serie, QStringLiteral("I"))};
    } else {
        for (int i = 0; i < ui->lstRicerca->count(); ++i)
            if (ui->lstRicerca->item(i)->isSelected())
                impegni << ImpegnoEvadibile::daRigaLista(ui->lstRicerca->item(i)->text());
        // The first commitment sets the header and footer data and each later one is compared with
        // it: with three selected, the second and third are both checked against the first. A
        // single selection needs no comparison.
        for (int i = 0; i < impegni.size(); ++i) {
            const qint64 numero = impegni.at(i).at(0).toLongLong();
            if (i == 0) {
                m_datiTestata = DatiTestataImpegno(db, numero, impegni.at(i).at(1)).value_or(QVariantList());
            } else if (!ConfrontaDatiImpegno(db, m_datiTestata, numero, impegni.at(i).at(1))) {
                rifiuta(QStringLiteral("Impossibile evadere insieme tutti i documenti selezionati: non hanno stessi "
                                       "dati di testata e piede."),
                        nullptr);
                return;
            }
        }
    }
    // A setting the generated document would need at its save is asked for now, all at once.
    QStringList causaliImpegno;
    for (const QStringList &i : std::as_const(impegni))
        causaliImpegno << GetCausaleDocumentoOrdine(db, QStringLiteral("IMPEGNO"), i.at(0), i.at(1));
    // The mode is passed only when the causal was left empty, the case in which a causal is
    // derived for each commitment further down.
    const QStringList mancanti = CausaliEvasione::impostazioniMancanti(db,
                                                                       causaliImpegno,
                                                                       causale.isEmpty() ? m_docGe : QString());
    if (!mancanti.isEmpty()) {
        rifiuta(CausaliEvasione::testoMancanti(mancanti, QStringLiteral("Nessun documento è stato preparato.")),
                nullptr);
        return;
    }
    const QString cartella = CartellaPiani(db, s.CodiceAziendaAttiva);
    // Taken before the plan is written and kept in a local, so that a return before the end
    // destroys it.
    auto blocco = std::make_unique<BloccoPiano>(cartella, TipoPiano::FatturaImpegno);
    if (!blocco->acquisisci())
        return;
    QList<QStringList> righe;
    const QString riferimenti = ModoRiferimentiPiano(ui->optRiferimenti1->isChecked()   ? 1
                                                     : ui->optRiferimenti2->isChecked() ? 2
                                                                                        : 0);
    for (const QStringList &i : std::as_const(impegni)) {
        // A typed causal applies to every commitment. Otherwise each gets one derived from its
        // own, so two commitments in the same plan may carry different causals.
        QString c = causale;
        if (c.isEmpty())
            c = GetCausaleCaricoEvasione(db,
                                         m_docGe,
                                         GetCausaleDocumentoOrdine(db, QStringLiteral("IMPEGNO"), i.at(0), i.at(1)));
        // Columns go by position: number, series and date of the new document, the same in every
        // row, then the commitment's own three, then causal, description and reference mode.
        righe << QStringList{numeroGen,
                             serieGen,
                             ui->txtDataDocGen->Text(),
                             i.at(0),
                             i.at(1),
                             i.at(2),
                             c,
                             c.isEmpty() ? QString() : GetDescrizioneCausale(db, c),
                             riferimenti};
    }
    if (!ScriviPiano(cartella, TipoPiano::FatturaImpegno, righe))
        return;
    // The last commitment stands for the whole group. The list cannot be empty here: the typed
    // number adds one entry, and the search mode requires a selection.
    s.consegna.ModoGenerazione = impegni.last().at(0).toLongLong();
    s.consegna.SerieGenerazione = impegni.last().at(1);
    s.consegna.EvasioneParziale = ui->chkEvasioneParziale->isChecked();
    // Ownership passes to the dialog, so the lock outlives this method.
    m_blocco = std::move(blocco);
    SaveControlli();
    // Raised before accept, so that it already holds when the dialog's end is notified.
    m_premutoOk = true;
    accept();
}
