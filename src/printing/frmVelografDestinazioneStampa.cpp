/*
 * Runs the window where a print destination, the number of copies and the mail options are chosen,
 * and turns the choice into one result number. The setters fill the window, showEvent resets the
 * result to 0 and brings the controls in line with the selected option, and Ok asks for a file
 * name where one is needed before chiudiCon stores the result and closes. The number of copies
 * lives both in its box and in m_copie; leggiCopie carries it from the box to the field, and Ok
 * does not do this itself, so callers run leggiCopie first. Plain and certified mail share the
 * same code, told apart by the pec flag.
 */
#include "printing/frmVelografDestinazioneStampa.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Percorsi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/ui/ControlliForm.h"
#include "printing/FileStampa.h"
#include "printing/ui/IconeStampa.h"
#include "ui_frmVelografDestinazioneStampa.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

// The index is the same 0 to 8 that numbers the options and their pictures; anything outside 0 to
// 7 gets the XML figure, which is how option 8 gets its own.
QPixmap figuraDestinazione(int i)
{
    constexpr int Lato = 40;
    switch (i) {
    case 0:
        return iconaDestinazione("printer", {}, {}, Lato);
    case 1:
        return iconaDestinazione("video-display", {}, {}, Lato);
    case 2:
        return iconaDestinazione("text-x-generic", QStringLiteral("ANT"), QColor(90, 90, 90), Lato);
    case 3:
        return iconaDestinazione("x-office-document", QStringLiteral("PDF"), QColor(200, 30, 30), Lato);
    case 4:
        return iconaDestinazione("mail-send", QStringLiteral("PDF"), QColor(200, 30, 30), Lato);
    case 5:
        return iconaDestinazione("text-html", {}, {}, Lato);
    case 6:
        return iconaDestinazione("x-office-document", QStringLiteral("RTF"), QColor(30, 90, 180), Lato);
    case 7:
        return iconaDestinazione("x-office-spreadsheet", QStringLiteral("XLS"), QColor(30, 130, 60), Lato);
    default:
        return iconaDestinazione("text-x-generic", QStringLiteral("XML"), QColor(200, 120, 0), Lato);
    }
}

// Turns pairs of description and pattern split by "|" into Qt's filter list split by ";;". The
// patterns can be dropped because Qt reads them from the brackets in the description: the PDF
// example gives "Tutti Files (*.*);;File PDF (*.pdf)". A last part without a partner is ignored.
QString filtroQt(const QString &filtro)
{
    // "Tutti Files (*.*)|*.*|File PDF (*.pdf)|*.pdf": the descriptions, in order.
    const QStringList parti = filtro.split(QLatin1Char('|'));
    QStringList voci;
    for (int i = 0; i + 1 < parti.size(); i += 2)
        voci.append(parti[i]);
    return voci.join(QStringLiteral(";;"));
}

} // namespace

// One function shared by all windows, returned by reference so that other code can assign it. It
// starts empty, so callers test it before calling.
std::function<void(bool)> &frmVelografDestinazioneStampa::apriParametriMailer()
{
    static std::function<void(bool)> f;
    return f;
}

// The widget pointers are copied out of the form first, since every connection and helper call
// after that works through them.
frmVelografDestinazioneStampa::frmVelografDestinazioneStampa(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmVelografDestinazioneStampa>())
{
    preparaTemaIcone();
    ui->setupUi(this);
    tlbStandard = ui->tlbStandard;
    txtCopie = ui->txtCopie;
    vscCopie = ui->vscCopie;
    lblStampante = ui->lblStampante;
    lblPercorso = ui->lblPercorso;
    lblReport = ui->lblReport;
    lblEmailLabel = ui->lblEmailLabel;
    lblEmail = ui->lblEmail;
    chkEmailDiretto = ui->chkEmailDiretto;
    chkComprimi = ui->chkComprimi;
    chkApriDocumento = ui->chkApriDocumento;
    tabParametriEmail = ui->tabParametriEmail;
    cmbClientPosta = ui->cmbClientPosta;
    cmbClientPostaPEC = ui->cmbClientPostaPEC;
    cmdConfiguraEmailSender = ui->cmdConfiguraEmailSender;
    cmdConfiguraEmailSenderPEC = ui->cmdConfiguraEmailSenderPEC;
    lblPriorita = ui->lblPriorita;
    lblPrioritaPEC = ui->lblPrioritaPEC;
    cmbPriorita = ui->cmbPriorita;
    cmbPrioritaPEC = ui->cmbPrioritaPEC;
    chkConfermaLettura = ui->chkConfermaLettura;
    chkConfermaLetturaPEC = ui->chkConfermaLetturaPEC;
    for (int i = 0; i < 9; ++i) {
        // The form must hold optTipoStampa0 to optTipoStampa8 and picOutput0 to picOutput8:
        // findChild gives null for a name it cannot find, and the pointers are used at once
        // without a test.
        optTipoStampa[i] = findChild<QRadioButton *>(QStringLiteral("optTipoStampa%1").arg(i));
        picOutput[i] = findChild<QLabel *>(QStringLiteral("picOutput%1").arg(i));
        picOutput[i]->setPixmap(figuraDestinazione(i));
        // Labels have no click signal, so eventFilter watches for mouse presses on the pictures.
        picOutput[i]->installEventFilter(this);
        // Connected to clicked, which setChecked does not emit; code that selects an option must
        // therefore call cliccaOpzione itself, as scegliOpzione does.
        connect(optTipoStampa[i], &QRadioButton::clicked, this, [this, i] { cliccaOpzione(i); });
    }
    vscCopie->setFixedHeight(txtCopie->sizeHint().height());
    // eventFilter uses this to read the copies when the scroll bar loses the focus.
    vscCopie->installEventFilter(this);
    collegaSchedaPosta(false);
    collegaSchedaPosta(true);

    ImpostaScorciatoieMenu(tlbStandard);
    // The tools' keys work wherever the focus is in the window.
    addActions(tlbStandard->actions());
    tabParametriEmail->setCurrentIndex(0);
    // Puts both mail tabs in the state of their first entry, with settings, priority and read
    // receipt inactive, until a setter or the user picks another.
    cliccaClientPosta(false, 0);
    cliccaClientPosta(true, 0);

    // A shortcut or a tool can fire while the focus is still in the copies box, before its
    // validation has run, so the number is read here first.
    connect(ui->mnuOk, &QAction::triggered, this, [this] {
        leggiCopie();
        Ok();
    });
    connect(ui->mnuAnnulla, &QAction::triggered, this, [this] { chiudiCon(0); });
    // Closes with -1, and the page tool below with -2. Both count as rejected for the dialog, so
    // the caller has to look at DestinazioneStampa() to tell them from a cancel, which is 0.
    connect(ui->mnuStampante, &QAction::triggered, this, [this] {
        leggiCopie();
        chiudiCon(-1);
    });
    connect(ui->mnuPagina, &QAction::triggered, this, [this] {
        leggiCopie();
        chiudiCon(-2);
    });
    // Focus look and digits only in the copies box; its validation takes the number.
    m_campi->aggiungi(txtCopie, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    m_campi->validazione(txtCopie, [this] {
        leggiCopie();
        return true;
    });
    // Enter confirms and Esc cancels from any control, the copies box included.
    suInvio(
        [this] {
            leggiCopie();
            Ok();
        },
        false);
    suEsc([this] { chiudiCon(0); });
    // Only the box follows the bar here; m_copie changes at the next leggiCopie. A value of 0 is
    // not written to the box.
    connect(vscCopie, &QScrollBar::valueChanged, this, [this](int v) {
        if (v > 0)
            txtCopie->setText(QString::number(v));
    });
    // toggled fires for changes made by code as well as by the user, so the field follows the box
    // in both cases.
    connect(chkEmailDiretto, &QCheckBox::toggled, this, [this](bool v) { m_emailDiretto = v; });
    connect(chkComprimi, &QCheckBox::toggled, this, [this](bool v) { m_comprimi = v; });
    connect(chkApriDocumento, &QCheckBox::toggled, this, [this](bool v) { m_apriDocumento = v; });

    CentraForm(this);
}

// Defined here, where the generated form class is complete, because unique_ptr needs the full type
// to delete it.
frmVelografDestinazioneStampa::~frmVelografDestinazioneStampa() = default;

// Wires one mail tab. The lambdas capture pec by value, so each tab writes to its own fields long
// after this call has returned.
void frmVelografDestinazioneStampa::collegaSchedaPosta(bool pec)
{
    QComboBox *cmbClient = pec ? cmbClientPostaPEC : cmbClientPosta;
    QComboBox *cmbPrio = pec ? cmbPrioritaPEC : cmbPriorita;
    QCheckBox *chkConferma = pec ? chkConfermaLetturaPEC : chkConfermaLettura;
    QPushButton *cmdConfigura = pec ? cmdConfiguraEmailSenderPEC : cmdConfiguraEmailSender;
    // activated fires only when the user picks an entry; setClientPosta and setClientPostaPEC call
    // cliccaClientPosta directly for that reason.
    connect(cmbClient, &QComboBox::activated, this, [this, pec](int i) { cliccaClientPosta(pec, i); });
    connect(cmbPrio, &QComboBox::activated, this, [this, pec](int i) {
        // Entry 1 stores 1, entry 2 stores 5 and the first entry stores 3. setPriorita and
        // setPrioritaPEC do the reverse, so the two mappings must change together.
        const long v = i == 1 ? 1 : i == 2 ? 5 : 3;
        (pec ? m_prioritaPEC : m_priorita) = v;
    });
    connect(chkConferma, &QCheckBox::toggled, this, [this, pec](bool v) {
        (pec ? m_confermaLetturaPEC : m_confermaLettura) = v;
    });
    connect(cmdConfigura, &QPushButton::clicked, this, [pec] {
        if (apriParametriMailer())
            apriParametriMailer()(pec);
    });
    cmdConfigura->setEnabled(static_cast<bool>(apriParametriMailer()));
}

QString frmVelografDestinazioneStampa::CurrentPrinter() const
{
    return lblStampante->text();
}
void frmVelografDestinazioneStampa::setCurrentPrinter(const QString &v)
{
    lblStampante->setText(v);
}
QString frmVelografDestinazioneStampa::Port() const
{
    return lblPercorso->text();
}
void frmVelografDestinazioneStampa::setPort(const QString &v)
{
    lblPercorso->setText(v);
}
QString frmVelografDestinazioneStampa::Report() const
{
    return lblReport->text();
}
void frmVelografDestinazioneStampa::setReport(const QString &v)
{
    lblReport->setText(v);
}
QString frmVelografDestinazioneStampa::EMAIL() const
{
    return lblEmail->text();
}
void frmVelografDestinazioneStampa::setEMAIL(const QString &v)
{
    lblEmail->setText(v);
}

// Writes field and box together, so that a later leggiCopie reads back the same number.
void frmVelografDestinazioneStampa::setCopies(int v)
{
    m_copie = v;
    txtCopie->setText(QString::number(v));
}

void frmVelografDestinazioneStampa::setEmailDiretto(bool v)
{
    // Set directly as well, since toggled stays silent when the box already has this state. The
    // other check box setters work the same way.
    m_emailDiretto = v;
    chkEmailDiretto->setChecked(v);
}

void frmVelografDestinazioneStampa::setApriDocumento(bool v)
{
    m_apriDocumento = v;
    chkApriDocumento->setChecked(v);
}

void frmVelografDestinazioneStampa::setConfermaLettura(bool v)
{
    m_confermaLettura = v;
    chkConfermaLettura->setChecked(v);
}

void frmVelografDestinazioneStampa::setConfermaLetturaPEC(bool v)
{
    m_confermaLetturaPEC = v;
    chkConfermaLetturaPEC->setChecked(v);
}

void frmVelografDestinazioneStampa::setComprimi(bool v)
{
    m_comprimi = v;
    chkComprimi->setChecked(v);
}

void frmVelografDestinazioneStampa::setPriorita(long v)
{
    m_priorita = v;
    // Any value but 1 and 5 shows the first entry, while the field keeps the number given: after
    // setPriorita(0) the getter still returns 0, and becomes 3 only if the user picks that entry.
    cmbPriorita->setCurrentIndex(v == 1 ? 1 : v == 5 ? 2 : 0);
}

void frmVelografDestinazioneStampa::setPrioritaPEC(long v)
{
    m_prioritaPEC = v;
    cmbPrioritaPEC->setCurrentIndex(v == 1 ? 1 : v == 5 ? 2 : 0);
}

// Selecting the saved path acts as choosing it: with the internal sender its settings button,
// priority and read receipt are ready at once.
void frmVelografDestinazioneStampa::setClientPosta(int v)
{
    m_clientPosta = v;
    // An index the box does not have is kept in the field, but leaves the box and the controls as
    // they were.
    if (v >= 0 && v < cmbClientPosta->count()) {
        cmbClientPosta->setCurrentIndex(v);
        cliccaClientPosta(false, v);
    }
}

void frmVelografDestinazioneStampa::setClientPostaPEC(int v)
{
    m_clientPostaPEC = v;
    if (v >= 0 && v < cmbClientPostaPEC->count()) {
        cmbClientPostaPEC->setCurrentIndex(v);
        cliccaClientPosta(true, v);
    }
}

void frmVelografDestinazioneStampa::impostaPec(bool pec)
{
    lblEmailLabel->setText(pec ? QStringLiteral("PEC:") : QStringLiteral("Email:"));
    tabParametriEmail->setCurrentIndex(pec ? 1 : 0);
}

void frmVelografDestinazioneStampa::mostraFatturaXml(bool visibile)
{
    optTipoStampa[8]->setVisible(visibile);
    picOutput[8]->setVisible(visibile);
}

// Numbers outside 0 to 8 are ignored. Nothing in this class enables the option again, so the
// choice lasts as long as the window.
void frmVelografDestinazioneStampa::DisabledPeripheral(int NumberPeripheral)
{
    if (NumberPeripheral < 0 || NumberPeripheral > 8)
        return;
    optTipoStampa[NumberPeripheral]->setEnabled(false);
    picOutput[NumberPeripheral]->setEnabled(false);
    if (NumberPeripheral == 1 || NumberPeripheral == 2)
        setCopies(1);
}

void frmVelografDestinazioneStampa::scegliOpzione(int indice)
{
    // isVisible is also false while the window itself is hidden, so a call before the window is
    // shown has no effect. By the time showEvent runs the children are visible and the call works.
    if (indice < 0 || indice > 8 || !optTipoStampa[indice]->isEnabled() || !optTipoStampa[indice]->isVisible())
        return;
    optTipoStampa[indice]->setChecked(true);
    cliccaOpzione(indice);
}

// Brings the other controls in line with the chosen option. Copies can be edited only for option
// 0; the others put 1 in the box, which reaches m_copie at the next leggiCopie.
void frmVelografDestinazioneStampa::cliccaOpzione(int indice)
{
    if (indice == 0) {
        ColoraControlliAttivi(txtCopie);
        vscCopie->setEnabled(true);
    } else {
        ColoraControlliInattivi(txtCopie);
        vscCopie->setEnabled(false);
        txtCopie->setText(QStringLiteral("1"));
        // Leaves options 3, 5, 6, 7 and 8, where the document can be opened afterwards unless
        // several are printed in one go. Option 3 enables the box and returns, but with
        // m_stampaMultidocumenti set it falls through and disables it. The tick itself is not
        // touched.
        if (indice != 1 && indice != 2 && indice != 4 && !m_stampaMultidocumenti) {
            chkApriDocumento->setEnabled(true);
            return;
        }
    }
    chkApriDocumento->setEnabled(false);
}

// Entry 2 activates all four controls, entry 1 only the read receipt, and any other entry none of
// them. The index is then stored as the chosen mail path of that tab.
void frmVelografDestinazioneStampa::cliccaClientPosta(bool pec, int indice)
{
    QWidget *configura = pec ? cmdConfiguraEmailSenderPEC : cmdConfiguraEmailSender;
    QWidget *etichetta = pec ? lblPrioritaPEC : lblPriorita;
    QWidget *priorita = pec ? cmbPrioritaPEC : cmbPriorita;
    QWidget *conferma = pec ? chkConfermaLetturaPEC : chkConfermaLettura;
    if (indice == 2) {
        for (QWidget *w : {configura, etichetta, priorita, conferma})
            ColoraControlliAttivi(w);
        // Must come after the loop, so that the settings button ends up enabled only when there is
        // a settings window to open.
        configura->setEnabled(static_cast<bool>(apriParametriMailer()));
    } else {
        for (QWidget *w : {configura, etichetta, priorita})
            ColoraControlliInattivi(w);
        if (indice == 1)
            ColoraControlliAttivi(conferma);
        else
            ColoraControlliInattivi(conferma);
    }
    (pec ? m_clientPostaPEC : m_clientPosta) = indice;
}

// toInt gives 0 for an empty box or a number too large for an int, and no lower or upper limit is
// applied here.
void frmVelografDestinazioneStampa::leggiCopie()
{
    m_copie = txtCopie->text().trimmed().toInt();
}

// Returns the path as chosen, or an empty string on cancel. No extension is added and the selected
// filter is not reported back.
QString frmVelografDestinazioneStampa::dialogoFile(const QString &cartella,
                                                   const QString &filtro,
                                                   const QString &proposto)
{
    QString c = cartella;
    NormalizzaPercorso(c);
    // Tests come in after the folder is normalised, and receive the filter in its original "|"
    // form.
    if (dialogoSalva)
        return dialogoSalva(c, filtro, proposto);
    QFileDialog d(this, windowTitle(), c, filtroQt(filtro));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filtri = filtroQt(filtro).split(QStringLiteral(";;"));
    // Preselects the specific type instead of the "Tutti Files" entry that comes first in the
    // lists passed by Ok.
    if (filtri.size() > 1)
        d.selectNameFilter(filtri[1]);
    if (!proposto.isEmpty())
        d.selectFile(proposto);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}

// Maps the checked option to the result: option 0 gives 2, option 1 gives 1, and from 2 to 8 it is
// the option plus one, so option 3 gives 4. With nothing checked the window closes with 0, as if
// cancelled.
void frmVelografDestinazioneStampa::Ok()
{
    const QString stampe = Ambiente::cartellaProgramma() + QStringLiteral("/Stampe");
    const QString pdf = Ambiente::cartellaProgramma() + QStringLiteral("/Documenti PDF");
    int risultato = 0;
    QString file;
    int scelta = -1;
    for (int i = 0; i < 9; ++i)
        if (optTipoStampa[i]->isChecked()) {
            scelta = i;
            break;
        }
    switch (scelta) {
    case 0:
        risultato = 2;
        break;
    case 1:
        risultato = 1;
        break;
    case 2:
        // The text of the report label decides the format: "(stampa interna)" offers .ant files,
        // any other report .xml files.
        file = Report().trimmed() != QLatin1String("(stampa interna)")
                   ? dialogoFile(stampe, QStringLiteral("Tutti Files (*.*)|*.*|File anteprima (*.xml)|*.xml"), {})
                   : dialogoFile(stampe, QStringLiteral("Tutti Files (*.*)|*.*|File anteprima (*.ant)|*.ant"), {});
        // Stored before the check for an empty name, so cancelling the Save dialog also clears the
        // name kept from an earlier choice.
        m_fileName = file;
        risultato = 3;
        break;
    case 3:
        file = dialogoFile(pdf,
                           QStringLiteral("Tutti Files (*.*)|*.*|File PDF (*.pdf)|*.pdf"),
                           pdf + QStringLiteral("/DOC_") + FileStampa::timbroSistema() + QStringLiteral(".PDF"));
        m_fileNamePDF = file;
        risultato = 4;
        break;
    case 4: {
        QString cartella = pdf;
        NormalizzaPercorso(cartella);
        // The name is generated without asking the user, but it passes the same check below: an
        // empty one keeps the window open.
        file = FileStampa::nomePdfAutomatico();
        m_fileNamePDF = file;
        risultato = 5;
        break;
    }
    case 5:
        file = dialogoFile(stampe, QStringLiteral("Tutti Files (*.*)|*.*|File HTML (*.HTML)|*.HTML"), {});
        m_fileName = file;
        risultato = 6;
        break;
    case 6:
        file = dialogoFile(stampe, QStringLiteral("Tutti Files (*.*)|*.*|File RTF (*.RTF)|*.RTF"), {});
        m_fileName = file;
        risultato = 7;
        break;
    case 7:
        file = dialogoFile(stampe, QStringLiteral("Tutti Files (*.*)|*.*|File EXCEL (*.XLSX)|*.XLSX"), {});
        m_fileName = file;
        risultato = 8;
        break;
    case 8:
        risultato = 9;
        break;
    default:
        risultato = 0;
        break;
    }
    // A cancelled Save dialog keeps the window open.
    if (risultato >= 3 && risultato <= 8 && file.isEmpty())
        return;
    chiudiCon(risultato);
}

// The result is stored before done, so it is already in place when the caller gets control back.
// Only positive numbers count as accepted.
void frmVelografDestinazioneStampa::chiudiCon(int risultato)
{
    m_destinazione = risultato;
    done(risultato > 0 ? QDialog::Accepted : QDialog::Rejected);
}

void frmVelografDestinazioneStampa::showEvent(QShowEvent *e)
{
    // Each showing starts from "cancelled": only the tools and a confirmed choice change it.
    m_destinazione = 0;
    bool scelta = false;
    for (int i = 0; i < 9; ++i)
        if (optTipoStampa[i]->isChecked() && optTipoStampa[i]->isEnabled())
            scelta = true;
    if (!scelta) {
        // Tries the options in this order and takes the first enabled one: with 0 and 1 disabled
        // it is 3, before 2. Option 8 is left out, so it is never picked by default.
        for (int i : {0, 1, 3, 2, 4, 5, 6, 7})
            if (optTipoStampa[i]->isEnabled()) {
                scegliOpzione(i);
                break;
            }
    } else {
        // The option may have been checked before m_stampaMultidocumenti was last set, so its
        // effects on the other controls are applied again.
        for (int i = 0; i < 9; ++i)
            if (optTipoStampa[i]->isChecked())
                cliccaOpzione(i);
    }
    DialogoBase::showEvent(e);
}

void frmVelografDestinazioneStampa::closeEvent(QCloseEvent *e)
{
    // The close box does not pass through Ok, so the copies are read here, while the result keeps
    // the 0 given by showEvent.
    leggiCopie();
    DialogoBase::closeEvent(e);
}

// A press on an enabled picture selects its option and is consumed; on a disabled one it goes on
// to the base class like any other event.
bool frmVelografDestinazioneStampa::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < 9; ++i)
            if (o == picOutput[i] && picOutput[i]->isEnabled()) {
                scegliOpzione(i);
                return true;
            }
    if (o == vscCopie && e->type() == QEvent::FocusOut)
        leggiCopie();
    return DialogoBase::eventFilter(o, e);
}
