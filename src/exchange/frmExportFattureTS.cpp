/*
 * Exports the invoices of a period to a text file for an accounting package, using settings that
 * are edited in the same window. The constructor collects the numbered boxes into lists, attaches
 * their checks and fills them from the stored settings. Within the lists, one index stands for one
 * row: a VAT code, its description and its counterpart, or a series and its register. Ok checks
 * the required fields, saves the settings, reads them back and passes them to
 * EsportazioneTeamSystem. Closing or destroying the window saves them as well.
 */
#include "exchange/frmExportFattureTS.h"
#include "ui_frmExportFattureTS.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "exchange/EsportazioneTeamSystem.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

DatabaseAzienda &dbExportTS()
{
    return Sessione::corrente().database();
}

// Adjacent literals join into one text, with a line break only where \n is written. It holds
// accented letters, hence the fromUtf8 where it is shown.
const char *const NoteUtilizzo
    = "1) Come impostazione iniziale occorre codificare in ARCHIVI, CONTROPARTITE le contropartite di ricavo estratte "
      "dal piano dei conti di MULTI.\n"
      "2) Come impostazione iniziale occorre associare agli articoli e ai clienti la contropartita di ricavo di "
      "MULTI.\n"
      "3) In 'Anagrafica Clienti' nel caso di codifica di persone fisiche, occorre inserire nel campo 'Ragione "
      "Sociale' prima il 'Cognome' poi il 'Nome'.\n"
      "4) Serie documento: su TS è di 2 caratteri numerica, occorre quindi utilizzare solo serie numeriche di 1 o 2 "
      "caratteri.\n"
      "5) Non vengono contabilizzati gli omaggi.\n"
      "6) Nel caso nelle fatture si utilizzino codici IVA con aliquota zero occorre indicare nella scheda 'Codici "
      "esenzione IVA' il corrispondente codice IVA esenzione MULTI.\n"
      "7) Il campo libero 10 dell'Anagrafica Clienti valorizzato ad '1' indica che si tratta di un cliente "
      "INTRACOMUNITARIO senza una partita IVA valida quindi la fattura non deve essere registrata con la causale "
      "FATTURA INTRA ma con la causale FATTURA (non devono essere compilati gli elenchi INTRA)";

} // namespace

frmExportFattureTS::frmExportFattureTS(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmExportFattureTS>())
{
    ui->setupUi(this);
    m_barra = barraElaboraEsci([this] { Ok(); }, [this] { Esci(); });
    ui->txtNote->setPlainText(QString::fromUtf8(NoteUtilizzo));

    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    // Registers the remaining enabled boxes whose name starts with "txt". The contiene test keeps
    // those already registered from being added again, and disabled boxes are left out.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e->isEnabled() && e->objectName().startsWith(QLatin1String("txt")) && !m_campi->contiene(e))
            m_campi->aggiungi(e);
    // The boxes are found by name, so the form must have rows 0 to 7 of each of the three kinds; a
    // missing one would put a null pointer in the list and fail at its first use.
    for (int i = 0; i < 8; ++i) {
        m_codiciIva << findChild<QLineEdit *>(QStringLiteral("txtCodiceIva_%1").arg(i));
        m_descrizioniIva << findChild<QLineEdit *>(QStringLiteral("txtDescrizioneIva_%1").arg(i));
        m_codiciMulti << findChild<QLineEdit *>(QStringLiteral("txtCodIVAMulti_%1").arg(i));
        // The row number is captured by value, so each check keeps its own row after the loop has
        // moved on.
        m_campi->validazione(m_codiciIva.last(), [this, i] { return validaIva(i); });
        CollegaF4(*m_campi, m_codiciIva.last(), [](clsRicerca &r, const QString &t) {
            return r.F4CodIva(t, dbExportTS().parametri());
        });
    }
    for (int i = 0; i < 5; ++i) {
        m_serie << findChild<QLineEdit *>(QStringLiteral("txtSerie_%1").arg(i));
        m_sezionali << findChild<QLineEdit *>(QStringLiteral("txtSezionaleMulti_%1").arg(i));
        m_campi->aggiungi(m_sezionali.last(), GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
        // This check never refuses the value: it uses the moment to fill the empty registers of
        // all five rows.
        m_campi->validazione(m_sezionali.last(), [this] {
            registriVuoti();
            return true;
        });
    }
    m_campi->aggiungi(ui->chkRielabora);
    m_campi->aggiungi(ui->chkCognomeNomePF);
    connect(ui->cmdSfoglia, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getSaveFileName(this,
                                                       windowTitle(),
                                                       ui->txtNomeFile->text(),
                                                       QStringLiteral("File ascii (*.txt);;Tutti Files (*)"));
        // A cancelled dialog returns an empty string, and the path already in the box is kept.
        if (!f.isEmpty())
            ui->txtNomeFile->setText(f);
    });

    // Filled by LeggiImpostazioni as a second result: the output path is kept beside the settings,
    // not inside them.
    QString file;
    const EsportazioneTeamSystem::Impostazioni imp = EsportazioneTeamSystem::LeggiImpostazioni(dbExportTS(), file);
    ui->txtCodiceDittaMulti->setText(imp.codiceDitta);
    // Puts the two halves of a stored pair in their boxes; coppiaDi does the reverse when saving.
    const auto coppia = [](const EsportazioneTeamSystem::Coppia &c, QLineEdit *codice, QLineEdit *descrizione) {
        codice->setText(c.first);
        descrizione->setText(c.second);
    };
    coppia(imp.causaleFattura, ui->txtCausaleFattura, ui->txtDesCausaleFattura);
    coppia(imp.causaleNotaCredito, ui->txtCausaleNotaCredito, ui->txtDesCausaleNotaCredito);
    coppia(imp.causaleFatturaIntra, ui->txtCausaleFatturaINTRA, ui->txtDesCausaleFatturaINTRA);
    coppia(imp.causaleNotaCreditoIntra, ui->txtCausaleNotaCreditoINTRA, ui->txtDesCausaleNotaCreditoINTRA);
    coppia(imp.causaleIncasso, ui->txtCausaleIncasso, ui->txtDesCausaleIncasso);
    ui->txtContoCassa->setText(imp.contoCassa);
    ui->txtRicaviStandard->setText(imp.ricaviStandard);
    ui->txtRicaviAccessori->setText(imp.ricaviAccessori);
    ui->txtNomeFile->setText(file);
    ui->chkCognomeNomePF->setChecked(imp.cognomeNomePersoneFisiche);
    for (int i = 0; i < 8; ++i) {
        m_codiciIva.at(i)->setText(imp.esenzioni[i].first);
        m_codiciMulti.at(i)->setText(imp.esenzioni[i].second);
        // Only codes and counterparts are stored, so each description is looked up again here; an
        // empty row is skipped.
        QString codice = imp.esenzioni[i].first.trimmed();
        if (!codice.isEmpty())
            m_descrizioniIva.at(i)->setText(GetDescrizioneIva(dbExportTS(), codice));
    }
    for (int i = 0; i < 5; ++i) {
        m_serie.at(i)->setText(imp.sezionali[i].first);
        m_sezionali.at(i)->setText(imp.sezionali[i].second);
    }
    // The period starts on 1 January of the current year, for example 01/01/2024 during 2024. No
    // end date is set here, and Ok requires one.
    ui->txtDaData->setText(QStringLiteral("01/01/") + QString::number(QDate::currentDate().year()));
    ui->tabStandard->setCurrentIndex(0);
    // Comes after all the boxes have been filled, so that it covers the loaded values too.
    m_campi->accettaValori();
    adjustSize();
    CentraForm(this);
}

frmExportFattureTS::~frmExportFattureTS()
{
    // The boxes can still be read here, since ui and the child widgets are destroyed only after
    // this body.
    scriviImpostazioni();
}

void frmExportFattureTS::closeEvent(QCloseEvent *e)
{
    scriviImpostazioni();
    DialogoBase::closeEvent(e);
}

void frmExportFattureTS::Esci()
{
    close();
}

// Gives register "0" to each row that has a series but no register: series "1" with an empty
// register becomes "1" and "0". Rows without a series, and registers already filled in, are left
// as they are.
void frmExportFattureTS::registriVuoti()
{
    for (int i = 0; i < 5; ++i)
        if (!m_serie.at(i)->text().trimmed().isEmpty() && m_sezionali.at(i)->text().trimmed().isEmpty())
            m_sezionali.at(i)->setText(QStringLiteral("0"));
}

// Checks the VAT code of one row and refreshes its description. An empty code is accepted, since a
// row may be unused; false means that the code was not found.
bool frmExportFattureTS::validaIva(int riga)
{
    QLineEdit *c = m_codiciIva.at(riga);
    // While a search is in progress the field is accepted unchecked, so that no second search or
    // message starts on top of it.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    // Text with anything but digits is taken as something to search for, and opens the lookup with
    // the same query as F4.
    if (ContieneNonCifre(c->text().trimmed()))
        ApriRicercaDaCampo(c,
                           [](clsRicerca &r, const QString &t) { return r.F4CodIva(t, dbExportTS().parametri()); },
                           {});
    // Read again because the search may have put a code in the box.
    const QString t = c->text().trimmed();
    if (t.isEmpty()) {
        m_descrizioniIva.at(riga)->clear();
        return true;
    }
    // The formatted code goes back in the box before the lookup, so what is shown is what was
    // searched for.
    QString codice = FormattaCodice3Cifre(t);
    c->setText(codice);
    const QString d = GetDescrizioneIva(dbExportTS(), codice);
    // An empty description is the sign of an unknown code. The text is selected so that typing
    // replaces it.
    if (d.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice Iva inesistente!"), windowTitle());
        c->selectAll();
        return false;
    }
    m_descrizioniIva.at(riga)->setText(d);
    return true;
}

namespace {

EsportazioneTeamSystem::Coppia coppiaDi(const QLineEdit *a, const QLineEdit *b)
{
    return {a->text().trimmed(), b->text().trimmed()};
}

} // namespace

// Mirrors the loading in the constructor field by field: a new setting has to be added in both
// places, or it would not survive to the next opening.
void frmExportFattureTS::scriviImpostazioni()
{
    // The flag is up only while this method runs, so it stops a nested call, such as a close while
    // the error message is open, but not later saves. Nothing is written when the database is
    // closed.
    if (m_scritte || !dbExportTS().aperto())
        return;
    m_scritte = true;
    // Has to come before the registers are read below, so that the zeros it fills in are stored
    // too.
    registriVuoti();
    EsportazioneTeamSystem::Impostazioni imp;
    imp.codiceDitta = ui->txtCodiceDittaMulti->text().trimmed();
    imp.causaleFattura = coppiaDi(ui->txtCausaleFattura, ui->txtDesCausaleFattura);
    imp.causaleNotaCredito = coppiaDi(ui->txtCausaleNotaCredito, ui->txtDesCausaleNotaCredito);
    imp.causaleFatturaIntra = coppiaDi(ui->txtCausaleFatturaINTRA, ui->txtDesCausaleFatturaINTRA);
    imp.causaleNotaCreditoIntra = coppiaDi(ui->txtCausaleNotaCreditoINTRA, ui->txtDesCausaleNotaCreditoINTRA);
    imp.causaleIncasso = coppiaDi(ui->txtCausaleIncasso, ui->txtDesCausaleIncasso);
    imp.contoCassa = ui->txtContoCassa->text().trimmed();
    imp.ricaviStandard = ui->txtRicaviStandard->text().trimmed();
    imp.ricaviAccessori = ui->txtRicaviAccessori->text().trimmed();
    imp.cognomeNomePersoneFisiche = ui->chkCognomeNomePF->isChecked();
    for (int i = 0; i < 8; ++i)
        imp.esenzioni[i] = coppiaDi(m_codiciIva.at(i), m_codiciMulti.at(i));
    for (int i = 0; i < 5; ++i)
        imp.sezionali[i] = coppiaDi(m_serie.at(i), m_sezionali.at(i));
    // The output path is passed separately, as it is when loading. A failed write is reported with
    // the last error of the database.
    if (!EsportazioneTeamSystem::ScriviImpostazioni(dbExportTS(), imp, ui->txtNomeFile->text().trimmed()))
        erroreNonGestito(dbExportTS().ultimoErrore(), windowTitle());
    m_scritte = false;
}

void frmExportFattureTS::Ok()
{
    // The order decides which empty field is reported first. The collection reason and its
    // description are not listed, so they may stay empty.
    const QList<QWidget *> obbligatori{ui->txtDaData,
                                       ui->txtAData,
                                       ui->txtCodiceDittaMulti,
                                       ui->txtRicaviStandard,
                                       ui->txtRicaviAccessori,
                                       ui->txtCausaleFattura,
                                       ui->txtDesCausaleFattura,
                                       ui->txtCausaleNotaCredito,
                                       ui->txtDesCausaleNotaCredito,
                                       ui->txtCausaleFatturaINTRA,
                                       ui->txtDesCausaleFatturaINTRA,
                                       ui->txtCausaleNotaCreditoINTRA,
                                       ui->txtDesCausaleNotaCreditoINTRA,
                                       ui->txtContoCassa,
                                       ui->txtNomeFile};
    for (QWidget *w : obbligatori) {
        const auto *d = qobject_cast<TextBoxDate *>(w);
        // A date counts as empty when it is not valid. The static_cast relies on every other entry
        // being a QLineEdit, so a widget of another kind would need its own case here.
        const bool vuoto = d ? !d->data().isValid() : static_cast<QLineEdit *>(w)->text().trimmed().isEmpty();
        if (!vuoto)
            continue;
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio."), windowTitle());
        // The first page is brought forward before the focus is set, since a field on a hidden
        // page could not be seen or typed in.
        if (ui->tabGenerali->isAncestorOf(w))
            ui->tabStandard->setCurrentIndex(0);
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The settings as shown are those the run uses.
    scriviImpostazioni();
    QString file;
    // The run takes the settings as stored, after the save just made. The path read back into file
    // is not used: the export takes the one in the box.
    const EsportazioneTeamSystem::Impostazioni imp = EsportazioneTeamSystem::LeggiImpostazioni(dbExportTS(), file);
    avvisi().cursoreAttesa(true);
    ui->stbStato->setText(QStringLiteral("Elaborazione in corso"));
    // The rework option goes straight from its check box to the export; it is not among the saved
    // settings.
    const auto esito = EsportazioneTeamSystem::Esporta(dbExportTS(),
                                                       ui->txtNomeFile->text().trimmed(),
                                                       ui->txtDaData->data(),
                                                       ui->txtAData->data(),
                                                       ui->chkRielabora->isChecked(),
                                                       imp);
    avvisi().cursoreAttesa(false);
    ui->stbStato->setText(esito.errore ? QString() : QStringLiteral("Elaborazione completata"));
    // Tested before the count, so that a failed run is not reported as one that found nothing to
    // export.
    if (esito.errore) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile completare l'esportazione: nessun documento è stato esportato.\n")
                         + dbExportTS().ultimoErrore().descrizione,
                     windowTitle());
        return;
    }
    avvisi().beep();
    // A run without documents is not an error: the status line still reads as completed, but no
    // file is opened.
    if (esito.documenti == 0) {
        mostraAvviso(QStringLiteral("Nessun documento esportabile."), windowTitle());
        return;
    }
    mostraInformazione(QStringLiteral("Esportati n.") + QString::number(esito.documenti) + QStringLiteral(" documenti."),
                       windowTitle());
    // Opens the written file with the program the desktop associates with it.
    QDesktopServices::openUrl(QUrl::fromLocalFile(ui->txtNomeFile->text().trimmed()));
}
