/*
 * Edits the page settings of a layout, either a new one or one loaded with Carica, and starts the
 * import of layouts from another database file. Whether the name box is enabled tells the two
 * cases apart: the checks and the save both read it. OK goes through validation, the question
 * about an existing name and the save, then reports the stored name to the opener through a
 * callback. The import opens the chosen file, runs its own dialog and then closes this window as
 * rejected.
 */
#include "printing/frmStampeParametricheStampa.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/PasswordDatabase.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/frmPasswordDB.h"
#include "core/ui/ControlliForm.h"
#include "printing/GestioneStampeParametriche.h"
#include "printing/frmStampeParametricheImporta.h"
#include "printing/modStampeParametriche.h"
#include "ui_frmStampeParametricheStampa.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Rounds through the same two-decimal text that Carica shows, so the stored number equals what the
// box displays when the layout is reopened, even if a third decimal was typed.
double dueDecimali(const QString &testo)
{
    return NumNullToZero(FormattaQuantita(NumNullToZero(testo), 2));
}

} // namespace

frmStampeParametricheStampa::frmStampeParametricheStampa(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmStampeParametricheStampa>())
{
    ui->setupUi(this);
    m_campi = new GestoreCampi(this);
    m_campi->aggiungi(ui->txtTabella);
    for (QWidget *w : {ui->txtAltezzaPagina,
                       ui->txtLarghezzaPagina,
                       ui->txtOrigineXStampa,
                       ui->txtOrigineYStampa,
                       ui->txtOrigineYCorpo,
                       ui->txtIncremento,
                       ui->txtLarghezzaDes})
        m_campi->aggiungi(w, GestoreCampi::Aspetto::Decimali3);
    m_campi->aggiungi(ui->txtRighePagina, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmStampeParametricheStampa::cmdOk_Click);
    connect(ui->cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cmdImporta, &QPushButton::clicked, this, &frmStampeParametricheStampa::cmdImporta_Click);
    Init_Combo();
    // Only the row count is taken from the struct's defaults; the other starting values are texts
    // in the three-decimal form of their boxes. Carica overwrites them all for an existing layout.
    const PaginaStampaParametrica nuova;
    ui->txtAltezzaPagina->setText(QStringLiteral("27,900"));
    ui->txtLarghezzaPagina->setText(QStringLiteral("21,000"));
    ui->txtOrigineXStampa->setText(QStringLiteral("3,000"));
    ui->txtOrigineYStampa->setText(QStringLiteral("0,000"));
    ui->txtOrigineYCorpo->setText(QStringLiteral("80,000"));
    ui->txtIncremento->setText(QStringLiteral("3,000"));
    ui->txtRighePagina->setText(QString::number(nuova.RigheCorpo));
    ui->txtLarghezzaDes->setText(QStringLiteral("58,000"));
    CentraForm(this);
}

frmStampeParametricheStampa::~frmStampeParametricheStampa() = default;

void frmStampeParametricheStampa::Init_Combo()
{
    ui->cmbTipoStampa->clear();
    // Each entry must start with its one-digit code and stand at the position of that code:
    // SalvaProprieta reads the first character, while Carica uses the stored code as an index.
    ui->cmbTipoStampa->addItems({QStringLiteral("0 = Documenti di Trasporto"),
                                 QStringLiteral("1 = Fattura"),
                                 QStringLiteral("2 = Ordini/Impegni/Preventivi"),
                                 QStringLiteral("3 = Circolare/Privacy")});
    ui->cmbTipoStampa->setCurrentIndex(0);
}

void frmStampeParametricheStampa::Carica(const PaginaStampaParametrica &p)
{
    ui->txtTabella->setText(p.NomeStampa);
    ui->txtTabella->setReadOnly(true);
    ColoraControlliInattivi(ui->txtTabella);
    // Disabling the box does more than lock it: isEnabled() is the mark of a new layout, so from
    // here on the name checks and the question about replacing a page are skipped.
    ui->txtTabella->setEnabled(false);
    ui->txtAltezzaPagina->setText(FormattaQuantita(p.AltezzaPagina, 2));
    ui->txtLarghezzaPagina->setText(FormattaQuantita(p.LarghezzaPagina, 2));
    ui->txtOrigineXStampa->setText(FormattaQuantita(p.OrigineX, 2));
    ui->txtOrigineYStampa->setText(FormattaQuantita(p.OrigineY, 2));
    ui->txtOrigineYCorpo->setText(FormattaQuantita(p.InizioCorpo, 2));
    ui->txtIncremento->setText(FormattaQuantita(p.incrementoCorpo, 2));
    ui->txtRighePagina->setText(QString::number(p.RigheCorpo));
    ui->chkDisabilitaRiga2->setChecked(p.NoRiga2Corpo);
    ui->chkDesArtEstesa->setChecked(p.DesEstesaACorpo);
    ui->txtLarghezzaDes->setText(FormattaQuantita(p.larghezzaDescrizione, 2));
    // A stored type outside the list, such as 4 with the four entries 0 to 3, leaves the combo on
    // the first entry chosen by Init_Combo.
    if (p.TipoStampa >= 0 && p.TipoStampa < ui->cmbTipoStampa->count())
        ui->cmbTipoStampa->setCurrentIndex(p.TipoStampa);
}

void frmStampeParametricheStampa::errore(QWidget *campo, const QString &testo)
{
    avvisi().beep();
    mostraAvviso(testo, windowTitle());
    campo->setFocus();
}

bool frmStampeParametricheStampa::Verifica_campi_necessari()
{
    // The name is checked only for a new layout. An existing one keeps its name even if that name
    // is reserved, so its page can still be edited.
    if (ui->txtTabella->isEnabled()) {
        const QString nome = ui->txtTabella->text().trimmed();
        if (nome.isEmpty()) {
            errore(ui->txtTabella, QStringLiteral("Campo obbligatorio."));
            return false;
        }
        if (GestioneStampeParametriche::nomeRiservatoNuovo(nome)) {
            errore(ui->txtTabella, QStringLiteral("Si sta cercando di attribuire alla stampa un nome riservato."));
            return false;
        }
    }
    // A page size of zero counts as missing. The other measures may be zero, as the vertical
    // origin is in a new layout.
    if (NumNullToZero(ui->txtAltezzaPagina->text()) == 0) {
        errore(ui->txtAltezzaPagina, QStringLiteral("Campo obbligatorio."));
        return false;
    }
    if (NumNullToZero(ui->txtLarghezzaPagina->text()) == 0) {
        errore(ui->txtLarghezzaPagina, QStringLiteral("Campo obbligatorio."));
        return false;
    }
    return true;
}

bool frmStampeParametricheStampa::SalvaProprieta()
{
    if (!Verifica_campi_necessari())
        return false;
    PaginaStampaParametrica p;
    p.NomeStampa = ui->txtTabella->text().trimmed();
    p.AltezzaPagina = dueDecimali(ui->txtAltezzaPagina->text());
    p.LarghezzaPagina = dueDecimali(ui->txtLarghezzaPagina->text());
    p.OrigineX = dueDecimali(ui->txtOrigineXStampa->text());
    p.OrigineY = dueDecimali(ui->txtOrigineYStampa->text());
    p.RigheCorpo = qint64(NumNullToZero(ui->txtRighePagina->text()));
    p.InizioCorpo = dueDecimali(ui->txtOrigineYCorpo->text());
    p.incrementoCorpo = dueDecimali(ui->txtIncremento->text());
    p.NoRiga2Corpo = ui->chkDisabilitaRiga2->isChecked();
    // Takes the code from the text, for example 2 from "2 = Ordini/Impegni/Preventivi".
    p.TipoStampa = ui->cmbTipoStampa->currentText().left(1).toInt();
    p.DesEstesaACorpo = ui->chkDesArtEstesa->isChecked();
    p.larghezzaDescrizione = dueDecimali(ui->txtLarghezzaDes->text());
    DatabaseAzienda &db = Sessione::corrente().database();
    // A new layout named as an existing one (in any case) would replace that one's page: asked.
    if (ui->txtTabella->isEnabled() && EsisteStampaParametrica(db, p.NomeStampa)) {
        // Fetches the name as the archive spells it, with the typed one as fallback. The question
        // shows this spelling.
        const QString esistente
            = GetValoreStampaParametrica(db, p.NomeStampa, QStringLiteral("NomeStampa"), p.NomeStampa).toString();
        avvisi().beep();
        // No is the default answer, and anything but Yes returns to the name box with nothing
        // saved.
        if (avvisi().domanda(QStringLiteral("La stampa parametrica ") + esistente
                                 + QStringLiteral(" è già esistente.\nVuoi sostituirne le impostazioni della pagina?"),
                             windowTitle(),
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Domanda,
                             Avvisi::Risposta::No)
            != Avvisi::Risposta::Si) {
            ui->txtTabella->setFocus();
            return false;
        }
        // Saves under the stored spelling: if "Fattura A" exists and "fattura a" was typed, the
        // page and the name later given to the designer are both "Fattura A".
        p.NomeStampa = esistente;
    }
    avvisi().cursoreAttesa(true);
    const bool ok = GestioneStampeParametriche(db).salvaPagina(p);
    avvisi().cursoreAttesa(false);
    // Set only after a successful save, as cmdOk_Click passes this name on.
    if (ok)
        m_nomeSalvato = p.NomeStampa;
    return ok;
}

void frmStampeParametricheStampa::cmdOk_Click()
{
    // The order matters: the box still being edited is validated first, then the required fields,
    // then the save. The first failure stops the chain, so the repeated check inside
    // SalvaProprieta shows no second message.
    if (!m_campi->validaCampoAttivo() || !Verifica_campi_necessari() || !SalvaProprieta())
        return;
    const QString nome = m_nomeSalvato;
    // The window is closed before the callback runs, so the designer reloads with this dialog out
    // of the way.
    accept();
    if (salvata)
        salvata(nome);
}

void frmStampeParametricheStampa::cmdImporta_Click()
{
    // The page window stays up behind the dialogs: a cancelled choice finds it as it was.
    const QString file = sceltaFile ? sceltaFile()
                                    : QFileDialog::getOpenFileName(this,
                                                                   QString(),
                                                                   QString(),
                                                                   QStringLiteral("File archivi mdb (*.mdb *.MDB)"));
    if (file.isEmpty()) {
        return;
    }
    ParametriConnessione p;
    p.percorso = file;
    QString password;
    if (PresentePasswordInDB(p)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Attenzione il database ") + QFileInfo(file).fileName()
                         + QStringLiteral(" ha una password."),
                     windowTitle());
        // Giving up at the password leaves before anything has been opened.
        if (!ChiediPasswordDB(p, &password)) {
            return;
        }
    }
    // The folder is declared before the database so that it is destroyed after it: the database
    // object goes first, and only then is the temporary folder removed.
    QTemporaryDir cartella;
    DatabaseAzienda origine;
    if (!GestioneStampeParametriche::apriCopia(file, password, cartella, origine)) {
        avvisi().beep();
        // The reason of the failure is read from the database object itself. A wrong password gets
        // its own message, other errors go to the general handler.
        if (origine.ultimoErrore().numero == ErroreDb::PasswordNonValida)
            mostraAvviso(QStringLiteral("Password per accedere al database stampe non valida."), windowTitle());
        else
            erroreNonGestito(origine.ultimoErrore(), windowTitle());
        return;
    }
    frmStampeParametricheImporta f(parentWidget());
    // dbx must be set before the list is filled. It points to a local object, which outlives the
    // dialog because exec() returns before this method ends.
    f.dbx = &origine;
    f.aggiornaElenco = importate;
    f.CaricaStampeDisponibili();
    f.exec();
    // Closes the page window whether the import was confirmed or cancelled. The settings typed
    // here are not saved and salvata is not called; the designer learns of an import through
    // importate.
    reject();
}
