/*
 * Collects number, date, job and parent item for a production-order search and publishes them as
 * one FiltriODP on confirmation. Two lists switch the number and date fields on and off through
 * listaCambiata. The item code is upper-cased and described by descriviArticolo, both when the
 * field is left and after a search started with F4 or a click on its label. The confirmed values
 * change in conferma alone.
 */
#include "lookup/frmFiltroODP.h"

#include "controls/ui/GestoreCampi.h"
#include "lookup/ui/ControlliRicerca.h"
#include "lookup/ui/clsRicerca.h"
#include "ui_frmFiltroODP.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

frmFiltroODP::frmFiltroODP(clsRicerca &ricerca, const ParametriConnessione &NomeDB, QWidget *parent)
    : FinestraFiltro(parent)
    , ui(std::make_unique<Ui::frmFiltroODP>())
    , m_ricerca(ricerca)
    , m_db(NomeDB)
{
    ui->setupUi(this);
    connect(ui->mnuOk, &QAction::triggered, this, &frmFiltroODP::conferma);

    suggerimento(ui->cmbNumeroDocumento, QStringLiteral(" Criteri di selezione su numerazione"));
    suggerimento(ui->cmbDataDocumento, QStringLiteral(" Criteri di selezione sulle date doc."));
    suggerimento(ui->txtNumeroDocumento, QStringLiteral(" Indicare il numero documento desiderato"));
    suggerimento(ui->txtDataDocumentoRif, QStringLiteral(" Indicare la data documenti desiderata"));
    suggerimento(ui->txtCommessa, QStringLiteral(" Indicare il numero di commessa da ricercare"));
    suggerimento(ui->txtCodiceArticolo, QStringLiteral(" Indicare il codice articolo padre da ricercare."));
    campi().aggiungi(ui->txtNumeroDocumento, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // The mask's blanks are part of the date field's text: it is not trimmed.
    campi().aggiungi(ui->txtDataDocumentoRif, GestoreCampi::Aspetto::Evidenzia);
    // The validation answers true for an acceptable date, the opposite of the error flag that
    // VerificaDataFiltro sets.
    campi().validazione(ui->txtDataDocumentoRif, [this] {
        bool errore = false;
        VerificaDataFiltro(ui->txtDataDocumentoRif, errore);
        return !errore;
    });
    // This runs on leaving the field and returns nothing, so an unknown item code does not hold
    // the user there.
    campi().allUscita(ui->txtCodiceArticolo, [this] { descriviArticolo(); });
    ui->txtCodiceArticolo->installEventFilter(this);
    ui->lblCodiceArticolo->setProperty("collegamento", true);
    ui->lblCodiceArticolo->installEventFilter(this);
    // The window sees Enter and Esc before its fields: a digits-only field would drop them.
    tastiDopoIlControllo(false);
    suEsc([this] { reject(); });
    connect(ui->cmbNumeroDocumento, &QComboBox::currentIndexChanged, this, [this] {
        listaCambiata(ui->cmbNumeroDocumento, ui->txtNumeroDocumento);
    });
    connect(ui->cmbDataDocumento, &QComboBox::currentIndexChanged, this, [this] {
        listaCambiata(ui->cmbDataDocumento, ui->txtDataDocumentoRif);
    });
    DisabilitaControllo(ui->txtDescrizioneArticolo, false);
    Init_Combo();
    completa();
}

frmFiltroODP::~frmFiltroODP() = default;

// Brings the controls back to their starting state without touching m_valori. The two fields are
// disabled explicitly because setting an index that is already 0 emits no signal, so listaCambiata
// would not run.
void frmFiltroODP::Init_Combo()
{
    ui->cmbNumeroDocumento->setCurrentIndex(0);
    ui->cmbDataDocumento->setCurrentIndex(0);
    DisabilitaControllo(ui->txtNumeroDocumento, true);
    DisabilitaControllo(ui->txtDataDocumentoRif, true);
    for (QLineEdit *w : {ui->txtCommessa, ui->txtCodiceArticolo, ui->txtDescrizioneArticolo})
        w->clear();
    ui->cmbNumeroDocumento->setFocus();
}

// Positions 0 and -1 both mean no condition. Otherwise the field is enabled first, since a
// disabled widget cannot take the focus.
void frmFiltroODP::listaCambiata(QComboBox *lista, QWidget *campo)
{
    if (lista->currentIndex() <= 0) {
        DisabilitaControllo(campo, true);
        return;
    }
    AbilitaControllo(campo);
    campo->setFocus();
}

QString frmFiltroODP::GetDesArt(const QString &codice)
{
    return m_ricerca.Descrizione(m_db,
                                 QStringLiteral("Anagrafica Articoli"),
                                 QStringLiteral("Codice Articolo"),
                                 QStringLiteral("Descrizione Articolo"),
                                 codice);
}

// The upper-case text is written back first, so the field and the lookup use the same code. An
// empty code clears the description without querying the database.
void frmFiltroODP::descriviArticolo()
{
    ui->txtCodiceArticolo->setText(ui->txtCodiceArticolo->text().toUpper());
    const QString t = ui->txtCodiceArticolo->text().trimmed();
    ui->txtDescrizioneArticolo->setText(t.isEmpty() ? QString() : GetDesArt(t));
}

// Setting the text from code does not count as leaving the field, so the description has to be
// refreshed explicitly.
void frmFiltroODP::cercaArticolo()
{
    ui->txtCodiceArticolo->setText(m_ricerca.F4Articoli(ui->txtCodiceArticolo->text(), m_db, {}));
    descriviArticolo();
}

// A field that fails its check stops everything before the first assignment, so the previously
// confirmed values survive whole.
void frmFiltroODP::conferma()
{
    if (!campi().validaCampoAttivo())
        return;
    m_valori.FlagNumeroDocumento = ui->cmbNumeroDocumento->currentIndex();
    m_valori.NumeroDocumento = ui->txtNumeroDocumento->text().trimmed();
    m_valori.FlagDataDocumento = ui->cmbDataDocumento->currentIndex();
    // displayText keeps the mask's blanks, so an untouched date can be recognised and stored as
    // empty. A partly filled one such as "12/__/____" would be stored as displayed.
    const QString data = ui->txtDataDocumentoRif->displayText();
    m_valori.DataDocumento = data == QLatin1String("__/__/____") ? QString() : data;
    m_valori.Commessa = ui->txtCommessa->text();
    // Trimmed and upper-cased again, so the stored code does not rely on descriviArticolo having
    // run.
    m_valori.CodiceArticolo = ui->txtCodiceArticolo->text().trimmed().toUpper();
    accept();
}

bool frmFiltroODP::eventFilter(QObject *o, QEvent *e)
{
    // Only the item field and its label are searchable. F4 with Shift, like every other event,
    // goes on to the base class.
    if (o == ui->txtCodiceArticolo && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F4 && !(k->modifiers() & Qt::ShiftModifier)) {
            cercaArticolo();
            return true;
        }
    } else if (o == ui->lblCodiceArticolo && e->type() == QEvent::MouseButtonRelease) {
        cercaArticolo();
        return true;
    }
    return FinestraFiltro::eventFilter(o, e);
}
