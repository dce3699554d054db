/*
 * Composes the text of a reference to another document from the fields that suit the kind chosen.
 * The position in the combo box drives everything: it indexes Tipi, disponi uses it to show and
 * caption the fields, and Ok uses it to decide what to read. Ok gathers the fields into a
 * DatiRiferimento, has TestoRiferimento write the string, and closes the dialog as accepted.
 * Annulla closes it as rejected, so a caller tells the two apart by premutoOk.
 */
#include "documents/frmDocumentiVenditaRiferimenti.h"
#include "ui_frmDocumentiVenditaRiferimenti.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/RiferimentoDocumento.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>

namespace {

// The order here is the order of the combo box entries. The table of lengths in disponi, its test
// on the first five positions and the positions passed to impostaTipo all follow it, so a kind
// added or moved means changing them together.
constexpr TipoRiferimento Tipi[] = {TipoRiferimento::Impegno,
                                    TipoRiferimento::DocumentoTrasporto,
                                    TipoRiferimento::FatturaInterna,
                                    TipoRiferimento::Preventivo,
                                    TipoRiferimento::RiferimentoControparte,
                                    TipoRiferimento::ScontrinoFiscale,
                                    TipoRiferimento::IdSdi,
                                    TipoRiferimento::FatturaFornitore};

} // namespace

frmDocumentiVenditaRiferimenti::frmDocumentiVenditaRiferimenti(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmDocumentiVenditaRiferimenti>())
{
    ui->setupUi(this);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tlbStandard"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *ok = aggiungiStrumento(m_barra, "mnuOk", QStringLiteral("&Ok"), "dialog-ok", QStyle::SP_DialogOkButton);
    QAction *annulla = aggiungiStrumento(m_barra,
                                         "mnuAnnulla",
                                         QStringLiteral("&Annulla"),
                                         "dialog-cancel",
                                         QStyle::SP_DialogCancelButton);
    // setMenuBar takes any widget and keeps it above the form, outside the layout's margins. It
    // needs the layout that setupUi installs, so it comes after that call.
    layout()->setMenuBar(m_barra);
    // A click on a tool button leaves the focus in the field being edited, so that field's check
    // is run here. If it refuses the value, the dialog stays open.
    connect(ok, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(annulla, &QAction::triggered, this, [this] { Annulla(); });
    ImpostaScorciatoieMenu(m_barra);
    suInvio([this] { Ok(); });
    suEsc([this] { Annulla(); });

    using A = GestoreCampi::Aspetto;
    using F = GestoreCampi::Filtro;
    m_campi->aggiungi(ui->cmbTipoRiferimento, A::Campo);
    m_campi->aggiungi(ui->txtDataDoc, A::Proprio);
    m_campi->aggiungi(ui->txtNumeroDoc, A::Campo, F::SoloNumeri);
    m_campi->aggiungi(ui->txtSerie, A::Campo);
    m_campi->aggiungi(ui->txtIdentificativo, A::Campo);
    m_campi->validazione(ui->txtDataDoc, [this] { return VerificaDataCampo(ui->txtDataDoc); });
    // This check corrects rather than refuses: it rewrites the text in capitals and always lets
    // the user move on.
    m_campi->validazione(ui->txtSerie, [this] {
        ui->txtSerie->setText(ui->txtSerie->text().toUpper());
        return true;
    });

    for (TipoRiferimento t : Tipi)
        ui->cmbTipoRiferimento->addItem(VoceRiferimento(t));
    // Connected after the entries are added, so filling the list does not trigger a layout for
    // each change of position. Setting position 0 emits nothing if the first entry is already
    // current, hence the direct call to disponi.
    connect(ui->cmbTipoRiferimento, &QComboBox::currentIndexChanged, this, [this] { disponi(); });
    ui->cmbTipoRiferimento->setCurrentIndex(0);
    disponi();
    CentraForm(this);
}

frmDocumentiVenditaRiferimenti::~frmDocumentiVenditaRiferimenti() = default;

// Selecting the position already current emits no signal, so disponi is called here as well;
// running it twice only sets the same state again. A position outside the list leaves no kind
// selected, and disponi then leaves the fields as they were.
void frmDocumentiVenditaRiferimenti::impostaTipo(int indice)
{
    ui->cmbTipoRiferimento->setCurrentIndex(indice);
    disponi();
}

// Each kind shows exactly its own fields, with its captions and lengths.
void frmDocumentiVenditaRiferimenti::disponi()
{
    const int i = ui->cmbTipoRiferimento->currentIndex();
    if (i < 0)
        return;
    const TipoRiferimento t = Tipi[i];
    const bool data = t != TipoRiferimento::IdSdi;
    const bool numero = t != TipoRiferimento::FatturaFornitore;
    // Positions 0 to 4, from Impegno to RiferimentoControparte, are the kinds with a series.
    const bool serie = i <= 4;
    const bool identificativo = t == TipoRiferimento::ScontrinoFiscale || t == TipoRiferimento::FatturaFornitore;
    ui->lblData->setVisible(data);
    ui->txtDataDoc->setVisible(data);
    ui->lblNumero->setVisible(numero);
    ui->txtNumeroDoc->setVisible(numero);
    ui->lblSerie->setVisible(serie);
    ui->txtSerie->setVisible(serie);
    ui->lblIdentificativo->setVisible(identificativo);
    ui->txtIdentificativo->setVisible(identificativo);
    // One length per entry of Tipi, in the same order: position 5, ScontrinoFiscale, allows 10
    // characters and position 6, IdSdi, allows 12. A line edit cuts text longer than its new
    // maximum, so 12 digits typed for IdSdi become 6 after a change to Impegno.
    static const int lunghezze[] = {6, 6, 6, 6, 8, 10, 12, 6};
    ui->txtNumeroDoc->setMaxLength(lunghezze[i]);
    ui->lblNumero->setText(t == TipoRiferimento::ScontrinoFiscale ? QStringLiteral("&Progressivo")
                           : t == TipoRiferimento::IdSdi          ? QStringLiteral("Id &SDI")
                                                                  : QStringLiteral("&Numero"));
    ui->lblIdentificativo->setText(t == TipoRiferimento::FatturaFornitore ? QStringLiteral("Numero &fattura")
                                                                          : QStringLiteral("Identific. &alfanum."));
    ui->txtIdentificativo->setMaxLength(20);
}

void frmDocumentiVenditaRiferimenti::Ok()
{
    const int i = ui->cmbTipoRiferimento->currentIndex();
    // With no kind selected the dialog still closes as confirmed, and stringaRiferimenti keeps the
    // value it had.
    if (i < 0) {
        premutoOk = true;
        accept();
        return;
    }
    DatiRiferimento d;
    d.tipo = Tipi[i];
    d.numero = ui->txtNumeroDoc->text().trimmed();
    // Checked before any result is written, so a missing number leaves premutoOk and
    // stringaRiferimenti untouched and the dialog open on the field to fill.
    if (RiferimentoRichiedeNumero(d.tipo) && d.numero.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio"), windowTitle());
        ui->txtNumeroDoc->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A hidden field keeps its text when the kind changes, so only fields of the current kind are
    // read: a series typed for Impegno does not end up in a ScontrinoFiscale reference.
    // isVisibleTo gives the right answer even while the dialog itself is not on screen, where
    // isVisible would be false.
    if (ui->txtSerie->isVisibleTo(this))
        d.serie = ui->txtSerie->text().trimmed().toUpper();
    if (ui->txtIdentificativo->isVisibleTo(this))
        d.identificativo = ui->txtIdentificativo->text().trimmed();
    if (ui->txtDataDoc->isVisibleTo(this))
        d.data = ui->txtDataDoc->data();
    stringaRiferimenti = TestoRiferimento(d);
    premutoOk = true;
    accept();
}

void frmDocumentiVenditaRiferimenti::Annulla()
{
    // stringaRiferimenti is not cleared, so after a cancel it may still hold the text of an
    // earlier confirmation.
    premutoOk = false;
    reject();
}
