/*
 * Edits the picture used as company logo, with its printed size, and can print it as a trial. The
 * window works on an image held in memory: opening a file, pasting and cutting replace or clear
 * it, and mostraImmagine() redraws the preview from it and from the typed size. The image reaches
 * the logo file through Ok(), while the size and the fit choice go to the database in
 * closeEvent(). The toolbar and the keys lead to the same methods, and Ok and print first validate
 * the field being edited.
 */
#include "shell/frmLogo.h"
#include "ui_frmLogo.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/EscChiude.h"
#include "core/ui/Finestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "printing/clsVelograf.h"
#include "shell/LogoAzienda.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPixmap>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString CaptionLogo = QStringLiteral("Logo azienda");
// A centimetre on screen, at 567 twips a centimetre and 15 twips a pixel.
constexpr double PixelPerCm = 567.0 / 15.0;
} // namespace

// The signal handlers are connected before the stored logo, size and fit choice are loaded, so the
// preview may be redrawn during loading; mostraImmagine() copes with an image that is still null.
frmLogo::frmLogo(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmLogo>())
{
    setObjectName(QStringLiteral("frmLogo"));
    setProperty("finestraCorvella", true);
    setWindowTitle(CaptionLogo);
    // Qt destroys the window once a close is accepted, so it must be created on the heap and not
    // be used by its opener after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *ok = aggiungiStrumento(m_barra, "mnuOk", QStringLiteral("&Ok"), "dialog-ok", QStyle::SP_DialogOkButton);
    QAction *stampa = aggiungiStrumento(m_barra, "mnuStampa", QStringLiteral("&Stampa"), "document-print-symbolic");
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic");
    layout->addWidget(m_barra);
    // The designed form goes into an inner widget because this one already has its own layout,
    // with the toolbar on top.
    auto *sfondo = new QWidget(this);
    ui->setupUi(sfondo);
    layout->addWidget(sfondo);
    ui->lblFormatoLogo->hide();

    m_campi = new GestoreCampi(this);
    m_campi->aggiungi(ui->txtX, GestoreCampi::Aspetto::Proprio);
    m_campi->aggiungi(ui->txtY, GestoreCampi::Aspetto::Proprio);
    ui->txtX->setDecimali(3);
    ui->txtY->setDecimali(3);
    m_campi->alFocus(ui->txtX, [] { MessaggioBarraStato(QStringLiteral(" ")); });
    m_campi->alFocus(ui->txtY, [] { MessaggioBarraStato(QStringLiteral(" ")); });
    // The preview follows the typed size.
    m_campi->allUscita(ui->txtX, [this] { mostraImmagine(); });
    m_campi->allUscita(ui->txtY, [this] { mostraImmagine(); });
    // Enter works like the Ok button. It is consumed even when the field is refused, so the key
    // does nothing else while the user corrects the value.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            if (m_campi->validaCampoAttivo())
                Ok();
            return true;
        }
        return false;
    });
    escChiude(this, [this] { chiudi(); });
    connect(ui->chkAdatta, &QCheckBox::toggled, this, [this] { mostraImmagine(); });
    // A toolbar command can arrive while a field is still being edited, so that field is validated
    // before its value is used.
    connect(ok, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(stampa, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Stampa();
    });
    connect(esci, &QAction::triggered, this, &frmLogo::chiudi);
    connect(ui->cmdApri, &QPushButton::clicked, this, [this] {
        ui->lblFormatoLogo->show();
        // Preselects the metafile entry of the file dialog, although the bitmap one is listed
        // first. The text must match one of the filters below exactly.
        QString filtro = QStringLiteral("Windows metafile(*.wmf)");
        const QString file = QFileDialog::getOpenFileName(this,
                                                          QStringLiteral("Apertura file immagine logo"),
                                                          QString(),
                                                          QStringLiteral(
                                                              "File bitmap(*.bmp);;Windows metafile(*.wmf);;"
                                                              "File di interscambio JPEG (*.jpg);;Tutti i file (*)"),
                                                          &filtro);
        if (!file.isEmpty())
            (void) apriFile(file);
    });
    connect(ui->cmdIncolla, &QPushButton::clicked, this, &frmLogo::Incolla);
    connect(ui->cmdCopia, &QPushButton::clicked, this, &frmLogo::Copia);
    connect(ui->cmdTaglia, &QPushButton::clicked, this, &frmLogo::Taglia);
    ImpostaScorciatoieMenu(m_barra);

    // With no logo file, or one that cannot be read, the image stays null and the window opens
    // with an empty preview.
    const QString logo = LogoAzienda::PercorsoLogo();
    if (EsisteFileApribile(logo)) {
        if (const auto i = LogoAzienda::caricaImmagine(logo, CaptionLogo))
            m_immagine = *i;
    }
    const LogoAzienda::Dimensioni d = LogoAzienda::leggiDimensioni(Sessione::corrente().database());
    // A size that was never stored is shown as an empty field rather than as zero.
    ui->txtX->setText(d.x.isNull() ? QString() : FormattaNumero(d.x.toDouble(), 3));
    ui->txtY->setText(d.y.isNull() ? QString() : FormattaNumero(d.y.toDouble(), 3));
    // The stored choice is shown, so that closing the window keeps it.
    ui->chkAdatta->setChecked(d.adatta);
    const ImpostazioniAzienda &az = Sessione::corrente().azienda;
    // The print origin is divided by 10 to get centimetres: an origin of 20 is 2 cm, 75.6 pixels,
    // cut to 75.
    ui->imgLogo->move(int(az.OrigineXStampe / 10 * PixelPerCm), int(az.OrigineYStampe / 10 * PixelPerCm));
    // Needed even after setChecked(), which emits toggled just when the state changes.
    mostraImmagine();
    resize(620, 420);
}

frmLogo::~frmLogo() = default;

QAction *frmLogo::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

// Called after each change to the image, the typed size or the fit choice. Without an image the
// label is emptied and shrunk to a small square.
void frmLogo::mostraImmagine()
{
    if (m_immagine.isNull()) {
        ui->imgLogo->clear();
        ui->imgLogo->resize(10, 10);
        return;
    }
    // The scaling is done on a copy. The stored image keeps its own pixels, so trying several
    // sizes does not degrade it, and saving or copying uses the unscaled picture.
    QPixmap p = QPixmap::fromImage(m_immagine);
    if (ui->chkAdatta->isChecked()) {
        // A typed width of 4.5 cm gives 170.1 pixels, cut to 170. The lower limit of 1 keeps a
        // zero size from producing an empty pixmap.
        const int w = qMax(1, int(NumNullToZero(ui->txtX->Text()) * PixelPerCm));
        const int h = qMax(1, int(NumNullToZero(ui->txtY->Text()) * PixelPerCm));
        p = p.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    ui->imgLogo->setPixmap(p);
    ui->imgLogo->resize(p.size());
}

// The current image is replaced just after a successful read, so a file that cannot be loaded
// leaves the preview as it was.
bool frmLogo::apriFile(const QString &file)
{
    const auto i = LogoAzienda::caricaImmagine(file, CaptionLogo);
    if (!i)
        return false;
    m_immagine = *i;
    mostraImmagine();
    return true;
}

void frmLogo::Incolla()
{
    ui->lblFormatoLogo->show();
    const QMimeData *dati = QApplication::clipboard()->mimeData();
    if (!dati || !dati->hasImage()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Operazione impossibile.\nNon sono presenti immagini negli Appunti!"),
                     QStringLiteral("LOGO - Comando incolla"));
        return;
    }
    // The clipboard picture replaces the one in memory; the logo file changes later, if Ok() is
    // chosen.
    m_immagine = qvariant_cast<QImage>(dati->imageData());
    ui->lblFormatoLogo->setText(QStringLiteral("Tipo di file: bitmap (*.bmp)"));
    mostraImmagine();
}

void frmLogo::Copia()
{
    if (!m_immagine.isNull())
        QApplication::clipboard()->setImage(m_immagine);
}

// The copy must come before the image is cleared. The logo file stays on disk until Ok() runs
// without an image and the user agrees to delete it.
void frmLogo::Taglia()
{
    Copia();
    m_immagine = QImage();
    mostraImmagine();
}

void frmLogo::Ok()
{
    const QString logo = LogoAzienda::PercorsoLogo();
    if (!m_immagine.isNull()) {
        // A failed save leaves the window open with the image still in memory, so the user can try
        // again.
        if (LogoAzienda::salvaImmagine(m_immagine, logo, QStringLiteral("LOGO")))
            chiudi();
        return;
    }
    avvisi().beep();
    // No is the default answer, and any reply but Yes keeps both the file and the window.
    if (avvisi().domanda(QStringLiteral("La precedente immagine logo\nverra' eliminata.\n\nSi vuole continuare?"),
                         QStringLiteral("LOGO"),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::No)
        != Avvisi::Risposta::Si)
        return;
    // There may be no logo file to delete; the window closes in either case.
    if (EsisteFileApribile(logo))
        CancellaFile(logo);
    chiudi();
}

// Inside the MDI area the parent is the subwindow. Closing that removes the frame too and passes
// the close on to this widget, so closeEvent() still runs.
void frmLogo::chiudi()
{
    if (auto *sotto = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sotto->close();
    else
        close();
}

// Prints the image in memory, saved or not. Giving up the choice of printer ends the method before
// any printing starts.
void frmLogo::Stampa()
{
    clsVelograf stampa;
    if (!stampa.SelectPrintDestination())
        return;
    avvisi().cursoreAttesa(true);
    InizializzaStampante(stampa);
    stampa.setOffsetX(3);
    stampa.setOffsetY(2);
    const ImpostazioniAzienda &az = Sessione::corrente().azienda;
    if (!m_immagine.isNull()) {
        // The typed centimetres are multiplied by 10 for the printer, so 4.5 becomes 45. Without
        // the fit choice no size is passed. The position is the same in both cases.
        if (ui->chkAdatta->isChecked())
            stampa.PaintPicture(m_immagine,
                                3 + az.OrigineXStampe,
                                5 + az.OrigineYStampe,
                                NumNullToZero(ui->txtX->Text()) * 10,
                                NumNullToZero(ui->txtY->Text()) * 10);
        else
            stampa.PaintPicture(m_immagine, 3 + az.OrigineXStampe, 5 + az.OrigineYStampe);
    }
    avvisi().cursoreAttesa(false);
    (void) stampa.EndDoc(window());
}

// The result of saving the size is ignored, so a database refusal does not keep the window open.
void frmLogo::closeEvent(QCloseEvent *e)
{
    // The size is kept whatever the way of closing; the picture only by Ok.
    (void) LogoAzienda::salvaDimensioni(Sessione::corrente().database(),
                                        NumNullToZero(ui->txtX->Text()),
                                        NumNullToZero(ui->txtY->Text()),
                                        ui->chkAdatta->isChecked());
    MessaggioBarraStato(QStringLiteral("Pronto"));
    QWidget::closeEvent(e);
}
