/*
 * Runs the dialog that picks rows of a document list by criteria. imposta hands over the list's
 * grid and its rows, the constructor fills the combos and ties the fields to their checks, and
 * Elabora turns the fields into criteria, asks RigheDaSelezionare for the row numbers and selects
 * those rows in the grid. The grid and the rows belong to the caller: imposta must come before
 * Elabora, and both must stay alive while the dialog is in use. Without them Elabora just accepts.
 */
#include "documents/frmDocumentiGeneratiSelezione.h"
#include "ui_frmDocumentiGeneratiSelezione.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/CampiCodice.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLayout>
#include <QTableView>
#include <QToolBar>

frmDocumentiGeneratiSelezione::frmDocumentiGeneratiSelezione(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmDocumentiGeneratiSelezione>())
{
    ui->setupUi(this);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tlbStandard"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *elabora = aggiungiStrumento(m_barra, "mnuElabora", QStringLiteral("&Seleziona"), "edit-select-all");
    QAction *chiudi = aggiungiStrumento(m_barra, "mnuChiudi", QStringLiteral("&Chiudi"), "application-exit-symbolic");
    layout()->setMenuBar(m_barra);
    ImpostaScorciatoieMenu(m_barra);
    connect(elabora, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    connect(chiudi, &QAction::triggered, this, &QDialog::reject);

    // The positions in these three lists are the values themselves: Elabora passes currentIndex()
    // on, so inserting or reordering an entry changes what the criteria mean. "Diverso da", for
    // example, travels as 2.
    ui->cmbOperatoreGruppo->addItems(
        {QStringLiteral("Tutti"), QStringLiteral("Uguale a"), QStringLiteral("Diverso da")});
    ui->cmbStatoEmail->addItems(
        {QStringLiteral("Tutti"), QStringLiteral("Solo email valide"), QStringLiteral("Solo email non valide")});
    ui->cmbModalitaCorrisp->addItems({QStringLiteral("Non definito"),
                                      QStringLiteral("Email ordinaria"),
                                      QStringLiteral("Posta cartacea"),
                                      QStringLiteral("Email PEC")});

    for (TextBoxDate *d : {ui->txtDaDataDoc, ui->txtADataDoc}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    // Entering an empty end date while the start date is valid proposes one worked out from the
    // start date; an end date that is already valid is left alone.
    m_campi->alFocus(ui->txtADataDoc, [this] {
        if (!ui->txtADataDoc->data().isValid() && ui->txtDaDataDoc->data().isValid())
            ui->txtADataDoc->setText(TestoData(FineMesePropostaSelezione(ui->txtDaDataDoc->data())));
    });
    for (QComboBox *c : {ui->cmbOperatoreGruppo, ui->cmbStatoEmail, ui->cmbModalitaCorrisp})
        m_campi->aggiungi(c);
    m_campi->aggiungi(ui->txtCodGruppoCliFor);
    m_campi->validazione(ui->txtCodGruppoCliFor, [this] { return validaGruppo(); });
    CollegaF4(*m_campi, ui->txtCodGruppoCliFor, [](clsRicerca &r, const QString &t) {
        return r.F4GruppiCliFor(t, Sessione::corrente().database().parametri(), QString());
    });
    connect(ui->cmbOperatoreGruppo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i == 0) {
            ui->txtCodGruppoCliFor->clear();
            ui->txtDesGruppoCliFor->clear();
            ColoraControlliInattivi(ui->txtCodGruppoCliFor, true);
        } else {
            ColoraControlliAttivi(ui->txtCodGruppoCliFor);
        }
    });
    // addItems chose entry 0 before the signal was connected, so the group code is shut here by
    // hand to match "Tutti".
    ColoraControlliInattivi(ui->txtCodGruppoCliFor, true);
    suEsc([this] { reject(); });
    // Enter checks the field and does nothing more.
    suInvio([] {});
    m_campi->accettaValori();
    adjustSize();
    CentraForm(this);
}

frmDocumentiGeneratiSelezione::~frmDocumentiGeneratiSelezione() = default;

QAction *frmDocumentiGeneratiSelezione::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

void frmDocumentiGeneratiSelezione::imposta(QTableView *vsMovimenti, const QList<RigaDocumentoGenerato> *righe)
{
    m_griglia = vsMovimenti;
    m_righe = righe;
}

// Returns whether the group code may be left. Letters in it open the lookup first, and the text is
// read again afterwards because the lookup may have replaced it. Empty or zero counts as no group
// and passes; any other code is formatted and must have a description, or it is refused with a
// message.
bool frmDocumentiGeneratiSelezione::validaGruppo()
{
    // A lookup that is already open takes the focus from the field; checking a half-typed code at
    // that moment would raise a message over it.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    static const CampoCodice gruppo = CampiCodice::gruppoCliFor(nullptr);
    QLineEdit *c = ui->txtCodGruppoCliFor;
    if (ContieneNonCifre(c->text().trimmed()))
        ApriRicercaDaCampo(c,
                           [](clsRicerca &r, const QString &t) {
                               return r.F4GruppiCliFor(t, Sessione::corrente().database().parametri(), QString());
                           },
                           {});
    const QString t = c->text().trimmed();
    if (t.isEmpty() || t.toLongLong() == 0) {
        ui->txtDesGruppoCliFor->clear();
        return true;
    }
    c->setText(gruppo.formatta(t));
    const auto d = gruppo.descrivi(c->text());
    if (!d) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice gruppo cli/for non in archivio."), windowTitle());
        return false;
    }
    ui->txtDesGruppoCliFor->setText(*d);
    return true;
}

// The numbers in scelte are used as rows of the grid's model, so m_righe must list the documents
// in the order the grid shows them. The old selection is cleared first, so the result replaces it
// instead of adding to it.
void frmDocumentiGeneratiSelezione::Elabora()
{
    if (!m_griglia || !m_righe) {
        accept();
        return;
    }
    CriteriSelezioneDocumenti c;
    c.daData = ui->txtDaDataDoc->data();
    c.aData = ui->txtADataDoc->data();
    c.operatoreGruppo = ui->cmbOperatoreGruppo->currentIndex();
    c.gruppo = ui->txtCodGruppoCliFor->text();
    c.statoEmail = ui->cmbStatoEmail->currentIndex();
    c.modalitaCorrisp = ui->cmbModalitaCorrisp->currentIndex();
    const QList<int> scelte = RigheDaSelezionare(Sessione::corrente().database(), *m_righe, c);
    QItemSelectionModel *s = m_griglia->selectionModel();
    s->clearSelection();
    // Visited upwards: the first selected row is the one left in view.
    for (auto it = scelte.crbegin(); it != scelte.crend(); ++it) {
        const QModelIndex i = m_griglia->model()->index(*it, 0);
        s->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_griglia->scrollTo(i);
    }
    accept();
}
