#include "printing/frmVelografDestinazioneStampa.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Percorsi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/ui/ControlliForm.h"
#include "printing/FileStampa.h"
#include "printing/ui/IconeStampa.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const char *const Didascalie[9]
    = {"Stampante", "Video", "File", "PDF ", "Email PDF", "HTML", "RTF", "Excel", "Fatt. XML"};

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

std::function<void(bool)> &frmVelografDestinazioneStampa::apriParametriMailer()
{
    static std::function<void(bool)> f;
    return f;
}

frmVelografDestinazioneStampa::frmVelografDestinazioneStampa(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVelografDestinazioneStampa"));
    setWindowTitle(QStringLiteral("Scelta destinazione di stampa"));

    tlbStandard = new QToolBar(QStringLiteral("Standard"), this);
    tlbStandard->setObjectName(QStringLiteral("tlbStandard"));
    tlbStandard->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tlbStandard->setIconSize(QSize(18, 18));
    auto strumento = [this](const char *nome,
                            const QString &caption,
                            const QString &suggerimento,
                            const QString &descrizione,
                            const QIcon &icona) {
        QAction *a = tlbStandard->addAction(icona, caption);
        a->setObjectName(QString::fromLatin1(nome));
        a->setToolTip(suggerimento);
        a->setStatusTip(descrizione);
        return a;
    };
    QAction *ok = strumento("mnuOk",
                            QStringLiteral("&Ok"),
                            QStringLiteral("OK"),
                            QStringLiteral("Salva i dati"),
                            iconaStampa("emblem-ok", QStyle::SP_DialogOkButton));
    QAction *annulla = strumento("mnuAnnulla",
                                 QStringLiteral("&Annulla"),
                                 QStringLiteral("Annulla"),
                                 QStringLiteral("Chiude il form"),
                                 iconaStampa("window-close", QStyle::SP_DialogCancelButton));
    tlbStandard->addSeparator();
    QAction *stampante = strumento("mnuStampante",
                                   QStringLiteral("&Stampante"),
                                   QStringLiteral("Stampante"),
                                   QStringLiteral("Stampante"),
                                   iconaStampa("printer", QStyle::SP_ComputerIcon));
    QAction *pagina = strumento("mnuPagina",
                                QStringLiteral("&Imp. pagina"),
                                QStringLiteral("Imposta pagina"),
                                QStringLiteral("Imposta pagina"),
                                iconaStampa("document-page-setup", QStyle::SP_FileDialogDetailedView));

    // Destinations: a picture above each option, three to a row.
    auto *gruppoDest = new QGroupBox(QStringLiteral("Destinazione"), this);
    auto *griglia = new QGridLayout(gruppoDest);
    griglia->setHorizontalSpacing(18);
    griglia->setVerticalSpacing(4);
    for (int i = 0; i < 9; ++i) {
        picOutput[i] = new QLabel(gruppoDest);
        picOutput[i]->setObjectName(QStringLiteral("picOutput%1").arg(i));
        picOutput[i]->setPixmap(figuraDestinazione(i));
        picOutput[i]->setAlignment(Qt::AlignCenter);
        picOutput[i]->setCursor(Qt::PointingHandCursor);
        picOutput[i]->installEventFilter(this);
        optTipoStampa[i] = new QRadioButton(QString::fromLatin1(Didascalie[i]), gruppoDest);
        optTipoStampa[i]->setObjectName(QStringLiteral("optTipoStampa%1").arg(i));
        const int r = (i / 3) * 2;
        const int c = i % 3;
        griglia->addWidget(picOutput[i], r, c, Qt::AlignCenter);
        griglia->addWidget(optTipoStampa[i], r + 1, c, Qt::AlignCenter);
        connect(optTipoStampa[i], &QRadioButton::clicked, this, [this, i] { cliccaOpzione(i); });
    }

    // Printer and copies.
    auto *gruppoStampa = new QGroupBox(QStringLiteral("Stampa"), this);
    auto *moduloStampa = new QGridLayout(gruppoStampa);
    auto etichetta = [](const QString &t, QWidget *genitore) {
        auto *l = new QLabel(t, genitore);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto valore = [](const char *nome, QWidget *genitore) {
        auto *l = new QLabel(genitore);
        l->setObjectName(QString::fromLatin1(nome));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setMinimumWidth(180);
        return l;
    };
    lblStampante = valore("lblStampante", gruppoStampa);
    lblPercorso = valore("lblPercorso", gruppoStampa);
    lblReport = valore("lblReport", gruppoStampa);
    moduloStampa->addWidget(etichetta(QStringLiteral("Stampante:"), gruppoStampa), 0, 0);
    moduloStampa->addWidget(lblStampante, 0, 1, 1, 2);
    moduloStampa->addWidget(etichetta(QStringLiteral("Percorso:"), gruppoStampa), 1, 0);
    moduloStampa->addWidget(lblPercorso, 1, 1, 1, 2);
    moduloStampa->addWidget(etichetta(QStringLiteral("Report:"), gruppoStampa), 2, 0);
    moduloStampa->addWidget(lblReport, 2, 1, 1, 2);
    txtCopie = new QLineEdit(QStringLiteral("1"), gruppoStampa);
    txtCopie->setObjectName(QStringLiteral("txtCopie"));
    txtCopie->setFixedWidth(56);
    txtCopie->setAlignment(Qt::AlignRight);
    vscCopie = new QScrollBar(Qt::Vertical, gruppoStampa);
    vscCopie->setObjectName(QStringLiteral("vscCopie"));
    vscCopie->setRange(1, 999);
    vscCopie->setInvertedAppearance(true);
    vscCopie->setInvertedControls(false);
    vscCopie->setFixedHeight(txtCopie->sizeHint().height());
    vscCopie->setFocusPolicy(Qt::StrongFocus);
    vscCopie->installEventFilter(this);
    auto *copie = new QHBoxLayout;
    copie->setSpacing(2);
    copie->addWidget(txtCopie);
    copie->addWidget(vscCopie);
    copie->addStretch();
    moduloStampa->addWidget(etichetta(QStringLiteral("N. Copie:"), gruppoStampa), 3, 0);
    moduloStampa->addLayout(copie, 3, 1);
    chkApriDocumento = new QCheckBox(QStringLiteral("Apri il documento generato"), gruppoStampa);
    chkApriDocumento->setObjectName(QStringLiteral("chkApriDocumento"));
    moduloStampa->addWidget(chkApriDocumento, 4, 0, 1, 3);
    moduloStampa->setColumnStretch(2, 1);
    moduloStampa->setRowStretch(5, 1);

    // E-mail.
    auto *gruppoPosta = new QGroupBox(QStringLiteral("Email"), this);
    auto *moduloPosta = new QGridLayout(gruppoPosta);
    lblEmailLabel = etichetta(QStringLiteral("Email:"), gruppoPosta);
    lblEmailLabel->setObjectName(QStringLiteral("lblEmailLabel"));
    lblEmail = valore("lblEmail", gruppoPosta);
    moduloPosta->addWidget(lblEmailLabel, 0, 0);
    moduloPosta->addWidget(lblEmail, 0, 1);
    chkEmailDiretto = new QCheckBox(QStringLiteral("Se possibile invia email senza conferma"), gruppoPosta);
    chkEmailDiretto->setObjectName(QStringLiteral("chkEmailDiretto"));
    chkComprimi = new QCheckBox(QStringLiteral("Comprimi gli allegati in formato .ZIP"), gruppoPosta);
    chkComprimi->setObjectName(QStringLiteral("chkComprimi"));
    chkComprimi->setToolTip(
        QStringLiteral("Selezionare per attivare la compressione degli allegati alle email in formato .ZIP"));
    moduloPosta->addWidget(chkEmailDiretto, 1, 0, 1, 2);
    moduloPosta->addWidget(chkComprimi, 2, 0, 1, 2);
    tabParametriEmail = new QTabWidget(gruppoPosta);
    tabParametriEmail->setObjectName(QStringLiteral("tabParametriEmail"));
    tabParametriEmail->addTab(creaSchedaPosta(false), QStringLiteral("Posta elettronica"));
    tabParametriEmail->addTab(creaSchedaPosta(true), QStringLiteral("Posta certificata (PEC)"));
    moduloPosta->addWidget(tabParametriEmail, 3, 0, 1, 2);
    moduloPosta->setColumnStretch(1, 1);

    auto *corpo = new QGridLayout;
    corpo->setContentsMargins(10, 8, 10, 10);
    corpo->setSpacing(10);
    corpo->addWidget(gruppoDest, 0, 0);
    corpo->addWidget(gruppoStampa, 0, 1);
    corpo->addWidget(gruppoPosta, 1, 0, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tlbStandard);
    layout->addLayout(corpo);

    ImpostaScorciatoieMenu(tlbStandard);
    // The tools' keys work wherever the focus is in the window.
    addActions(tlbStandard->actions());
    tabParametriEmail->setCurrentIndex(0);
    cliccaClientPosta(false, 0);
    cliccaClientPosta(true, 0);

    connect(ok, &QAction::triggered, this, [this] {
        leggiCopie();
        Ok();
    });
    connect(annulla, &QAction::triggered, this, [this] { chiudiCon(0); });
    connect(stampante, &QAction::triggered, this, [this] {
        leggiCopie();
        chiudiCon(-1);
    });
    connect(pagina, &QAction::triggered, this, [this] {
        leggiCopie();
        chiudiCon(-2);
    });
    // Focus look and digits only in the copies box; its validation takes the number.
    auto *campi = new GestoreCampi(this);
    campi->aggiungi(txtCopie, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    campi->validazione(txtCopie, [this] {
        leggiCopie();
        return true;
    });
    // Enter confirms and Esc cancels from any control, the copies box included.
    campi->tastiFinestra([this](QKeyEvent *k) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            leggiCopie();
            Ok();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            chiudiCon(0);
            return true;
        }
        return false;
    });
    connect(vscCopie, &QScrollBar::valueChanged, this, [this](int v) {
        if (v > 0)
            txtCopie->setText(QString::number(v));
    });
    connect(chkEmailDiretto, &QCheckBox::toggled, this, [this](bool v) { m_emailDiretto = v; });
    connect(chkComprimi, &QCheckBox::toggled, this, [this](bool v) { m_comprimi = v; });
    connect(chkApriDocumento, &QCheckBox::toggled, this, [this](bool v) { m_apriDocumento = v; });

    CentraForm(this);
}

QWidget *frmVelografDestinazioneStampa::creaSchedaPosta(bool pec)
{
    auto *scheda = new QWidget;
    auto *g = new QGridLayout(scheda);
    auto *cmbClient = new QComboBox(scheda);
    cmbClient->setObjectName(pec ? QStringLiteral("cmbClientPostaPEC") : QStringLiteral("cmbClientPosta"));
    cmbClient->addItems({QStringLiteral("Libr. MAPI base (Outlook Express, Live Messanger)"),
                         QStringLiteral("Libr. MAPI avanzata (Microsoft Outlook/Exchange)"),
                         QStringLiteral("Mail sender interno")});
    cmbClient->setToolTip(QStringLiteral("Seleziona il client di posta da utilizzare per l'invio delle email"));
    auto *cmdConfigura = new QPushButton(iconaStampa("preferences-system", QStyle::SP_FileDialogInfoView),
                                         QString(),
                                         scheda);
    cmdConfigura->setObjectName(pec ? QStringLiteral("cmdConfiguraEmailSenderPEC")
                                    : QStringLiteral("cmdConfiguraEmailSender"));
    cmdConfigura->setToolTip(QStringLiteral("Configura mail sender interno"));
    auto *lblPrio = new QLabel(QStringLiteral("Priorità:"), scheda);
    lblPrio->setObjectName(pec ? QStringLiteral("lblPrioritaPEC") : QStringLiteral("lblPriorita"));
    auto *cmbPrio = new QComboBox(scheda);
    cmbPrio->setObjectName(pec ? QStringLiteral("cmbPrioritaPEC") : QStringLiteral("cmbPriorita"));
    cmbPrio->addItems({QStringLiteral("Normale"), QStringLiteral("Alta"), QStringLiteral("Bassa")});
    cmbPrio->setToolTip(QStringLiteral("Imposta la priorità del messaggio"));
    auto *chkConferma = new QCheckBox(QStringLiteral("Richiedi conferma lettura"), scheda);
    chkConferma->setObjectName(pec ? QStringLiteral("chkConfermaLetturaPEC") : QStringLiteral("chkConfermaLettura"));
    chkConferma->setToolTip(QStringLiteral("Selezionare per richiedere la conferma di lettura"));
    g->addWidget(new QLabel(QStringLiteral("Mail sender:"), scheda), 0, 0);
    g->addWidget(cmbClient, 0, 1);
    g->addWidget(cmdConfigura, 0, 2);
    g->addWidget(lblPrio, 1, 0);
    g->addWidget(cmbPrio, 1, 1);
    g->addWidget(chkConferma, 2, 0, 1, 3);
    g->setColumnStretch(1, 1);

    connect(cmbClient, &QComboBox::activated, this, [this, pec](int i) { cliccaClientPosta(pec, i); });
    connect(cmbPrio, &QComboBox::activated, this, [this, pec](int i) {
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
    if (pec) {
        cmbClientPostaPEC = cmbClient;
        cmdConfiguraEmailSenderPEC = cmdConfigura;
        lblPrioritaPEC = lblPrio;
        cmbPrioritaPEC = cmbPrio;
        chkConfermaLetturaPEC = chkConferma;
    } else {
        cmbClientPosta = cmbClient;
        cmdConfiguraEmailSender = cmdConfigura;
        lblPriorita = lblPrio;
        cmbPriorita = cmbPrio;
        chkConfermaLettura = chkConferma;
    }
    return scheda;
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

void frmVelografDestinazioneStampa::setCopies(int v)
{
    m_copie = v;
    txtCopie->setText(QString::number(v));
}

void frmVelografDestinazioneStampa::setEmailDiretto(bool v)
{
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
    cmbPriorita->setCurrentIndex(v == 1 ? 1 : v == 5 ? 2 : 0);
}

void frmVelografDestinazioneStampa::setPrioritaPEC(long v)
{
    m_prioritaPEC = v;
    cmbPrioritaPEC->setCurrentIndex(v == 1 ? 1 : v == 5 ? 2 : 0);
}

void frmVelografDestinazioneStampa::setClientPosta(int v)
{
    m_clientPosta = v;
    if (v >= 0 && v < cmbClientPosta->count())
        cmbClientPosta->setCurrentIndex(v);
}

void frmVelografDestinazioneStampa::setClientPostaPEC(int v)
{
    m_clientPostaPEC = v;
    if (v >= 0 && v < cmbClientPostaPEC->count())
        cmbClientPostaPEC->setCurrentIndex(v);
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
    if (indice < 0 || indice > 8 || !optTipoStampa[indice]->isEnabled() || !optTipoStampa[indice]->isVisible())
        return;
    optTipoStampa[indice]->setChecked(true);
    cliccaOpzione(indice);
}

void frmVelografDestinazioneStampa::cliccaOpzione(int indice)
{
    if (indice == 0) {
        ColoraControlliAttivi(txtCopie);
        vscCopie->setEnabled(true);
    } else {
        ColoraControlliInattivi(txtCopie);
        vscCopie->setEnabled(false);
        txtCopie->setText(QStringLiteral("1"));
        if (indice != 1 && indice != 2 && indice != 4 && !m_stampaMultidocumenti) {
            chkApriDocumento->setEnabled(true);
            return;
        }
    }
    chkApriDocumento->setEnabled(false);
}

void frmVelografDestinazioneStampa::cliccaClientPosta(bool pec, int indice)
{
    QWidget *configura = pec ? cmdConfiguraEmailSenderPEC : cmdConfiguraEmailSender;
    QWidget *etichetta = pec ? lblPrioritaPEC : lblPriorita;
    QWidget *priorita = pec ? cmbPrioritaPEC : cmbPriorita;
    QWidget *conferma = pec ? chkConfermaLetturaPEC : chkConfermaLettura;
    if (indice == 2) {
        for (QWidget *w : {configura, etichetta, priorita, conferma})
            ColoraControlliAttivi(w);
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

void frmVelografDestinazioneStampa::leggiCopie()
{
    m_copie = txtCopie->text().trimmed().toInt();
}

QString frmVelografDestinazioneStampa::dialogoFile(const QString &cartella,
                                                   const QString &filtro,
                                                   const QString &proposto)
{
    QString c = cartella;
    NormalizzaPercorso(c);
    if (dialogoSalva)
        return dialogoSalva(c, filtro, proposto);
    QFileDialog d(this, windowTitle(), c, filtroQt(filtro));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filtri = filtroQt(filtro).split(QStringLiteral(";;"));
    if (filtri.size() > 1)
        d.selectNameFilter(filtri[1]);
    if (!proposto.isEmpty())
        d.selectFile(proposto);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}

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
        file = Report().trimmed() != QLatin1String("(stampa interna)")
                   ? dialogoFile(stampe, QStringLiteral("Tutti Files (*.*)|*.*|File anteprima (*.xml)|*.xml"), {})
                   : dialogoFile(stampe, QStringLiteral("Tutti Files (*.*)|*.*|File anteprima (*.ant)|*.ant"), {});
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
        for (int i : {0, 1, 3, 2, 4, 5, 6, 7})
            if (optTipoStampa[i]->isEnabled()) {
                scegliOpzione(i);
                break;
            }
    } else {
        for (int i = 0; i < 9; ++i)
            if (optTipoStampa[i]->isChecked())
                cliccaOpzione(i);
    }
    QDialog::showEvent(e);
}

void frmVelografDestinazioneStampa::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        leggiCopie();
        Ok();
        return;
    case Qt::Key_Escape:
        chiudiCon(0);
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void frmVelografDestinazioneStampa::closeEvent(QCloseEvent *e)
{
    leggiCopie();
    QDialog::closeEvent(e);
}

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
    return QDialog::eventFilter(o, e);
}
