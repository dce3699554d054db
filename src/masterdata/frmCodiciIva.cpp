#include "masterdata/frmCodiciIva.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/CodiciIva.h"
#include "masterdata/StampaCodiciIva.h"
#include "core/BarraStato.h"
#include "core/ui/ControlliForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLabel *etichetta(const QString &testo, QWidget *padre, const QString &nome = {})
{
    auto *l = new QLabel(testo, padre);
    if (!nome.isEmpty())
        l->setObjectName(nome);
    return l;
}

QCheckBox *casella(const QString &nome, const QString &testo, QWidget *padre)
{
    auto *c = new QCheckBox(testo, padre);
    c->setObjectName(nome);
    return c;
}

QComboBox *lista(const QString &nome, const QStringList &voci, QWidget *padre)
{
    auto *c = new QComboBox(padre);
    c->setObjectName(nome);
    c->addItems(voci);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(28);
    return c;
}

// Width of a field that holds n characters of the field font.
int larghezzaPer(QWidget *w, int caratteri)
{
    return w->fontMetrics().horizontalAdvance(QString(caratteri, QLatin1Char('0'))) + 16;
}

} // namespace

frmCodiciIva::frmCodiciIva(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmCodiciIva"),
                        QStringLiteral("Codici IVA"),
                        std::make_unique<CodiciIva>(Sessione::corrente().database()),
                        parent)
{
    codiciIva().titoloErrori = QStringLiteral("Errore!");
    QWidget *c = contenuto();
    auto *principale = new QVBoxLayout(c);
    principale->setContentsMargins(10, 10, 10, 10);
    principale->setSpacing(8);

    // Key and description.
    auto *testa = new QGridLayout;
    testa->setHorizontalSpacing(8);
    auto *lblCod = etichetta(QStringLiteral("Codice I.V.A."), c);
    txtCodiceIva = new QLineEdit(c);
    txtCodiceIva->setObjectName(QStringLiteral("txtCodiceIva"));
    txtCodiceIva->setFixedWidth(larghezzaPer(txtCodiceIva, 4));
    auto *lblDes = etichetta(QStringLiteral("Descrizione"), c);
    txtDescrizioneIva = new QLineEdit(c);
    txtDescrizioneIva->setObjectName(QStringLiteral("txtDescrizioneIva"));
    testa->addWidget(lblCod, 0, 0);
    testa->addWidget(txtCodiceIva, 0, 1, Qt::AlignLeft);
    testa->addWidget(lblDes, 1, 0);
    testa->addWidget(txtDescrizioneIva, 1, 1);
    testa->setColumnStretch(1, 1);
    principale->addLayout(testa);

    // Rate and non-deductible share.
    auto *riga1 = new QHBoxLayout;
    auto *frmAliquota = new QGroupBox(QStringLiteral("Aliquota"), c);
    auto *la = new QHBoxLayout(frmAliquota);
    txtAliquota = new QLineEdit(frmAliquota);
    txtAliquota->setObjectName(QStringLiteral("txtAliquota"));
    txtAliquota->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtAliquota->setMaxLength(7);
    txtAliquota->setFixedWidth(larghezzaPer(txtAliquota, 7));
    la->addWidget(txtAliquota);
    la->addWidget(etichetta(QStringLiteral("%"), frmAliquota));
    la->addStretch();
    riga1->addWidget(frmAliquota);

    auto *frmIndetraibilita = new QGroupBox(QStringLiteral("Indetraibilità"), c);
    auto *li = new QGridLayout(frmIndetraibilita);
    optIndetraibilita = new QButtonGroup(this);
    const QStringList opzioni = {QStringLiteral("No"),
                                 QStringLiteral("50 %"),
                                 QStringLiteral("100 %"),
                                 QStringLiteral("Altro")};
    auto *lo = new QHBoxLayout;
    for (int i = 0; i < opzioni.size(); ++i) {
        auto *r = new QRadioButton(opzioni.at(i), frmIndetraibilita);
        r->setObjectName(QStringLiteral("optIndetraibilità%1").arg(i));
        r->setStatusTip(QStringLiteral("Scegliere la percentuale di indetraibilità da applicare all'aliquota IVA"));
        optIndetraibilita->addButton(r, i);
        lo->addWidget(r);
        osserva(r);
    }
    txtPercIndetraibilita = new QLineEdit(frmIndetraibilita);
    txtPercIndetraibilita->setObjectName(QStringLiteral("txtPercIndetraibilità"));
    txtPercIndetraibilita->setMaxLength(3);
    txtPercIndetraibilita->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtPercIndetraibilita->setFixedWidth(larghezzaPer(txtPercIndetraibilita, 4));
    lo->addWidget(txtPercIndetraibilita);
    lo->addStretch();
    li->addLayout(lo, 0, 0, 1, 2);
    lblCodIvaDetraibile = etichetta(QStringLiteral("Cod. IVA parte detraibile"),
                                    frmIndetraibilita,
                                    QStringLiteral("lblCodIvaDetraibile"));
    txtCodIvaDetraibile = campoCodice(QStringLiteral("txtCodIvaDetraibile"), frmIndetraibilita);
    li->addWidget(lblCodIvaDetraibile, 1, 0);
    li->addWidget(txtCodIvaDetraibile, 1, 1, Qt::AlignLeft);
    li->setColumnStretch(1, 1);
    riga1->addWidget(frmIndetraibilita, 1);
    principale->addLayout(riga1);

    // Exemptions and ventilation.
    auto *frmEsenzioni = new QGroupBox(QStringLiteral("Esenzioni e ventilazione"), c);
    auto *le = new QGridLayout(frmEsenzioni);
    chkFlagArt8 = casella(QStringLiteral("chkFlagArt8"), QStringLiteral("Art. 8, 8 bis, 9"), frmEsenzioni);
    chkFlagFattureEsenti = casella(QStringLiteral("chkFlagFattureEsenti"),
                                   QStringLiteral("Calcola bolli fatture esenti"),
                                   frmEsenzioni);
    chkFlagAltreEsenzioni = casella(QStringLiteral("chkFlagAltreEsenzioni"),
                                    QStringLiteral("Altre esenzioni"),
                                    frmEsenzioni);
    chkAcquistiIntracomunitari = casella(QStringLiteral("chkAcquistiIntracomunitari"),
                                         QStringLiteral("Acquisti intracomunitari"),
                                         frmEsenzioni);
    chkMonteAcquisti = casella(QStringLiteral("chkMonteAcquisti"), QStringLiteral("Monte acquisti"), frmEsenzioni);
    lblCodIvaVentilazione = etichetta(QStringLiteral("Codice IVA per ventilazione"),
                                      frmEsenzioni,
                                      QStringLiteral("lblCodIvaVentilazione"));
    txtCodIvaVentilazione = campoCodice(QStringLiteral("txtCodIvaVentilazione"), frmEsenzioni);
    le->addWidget(chkFlagArt8, 0, 0);
    le->addWidget(chkFlagFattureEsenti, 0, 1);
    le->addWidget(chkFlagAltreEsenzioni, 0, 2);
    le->addWidget(chkAcquistiIntracomunitari, 1, 0);
    le->addWidget(chkMonteAcquisti, 1, 1);
    auto *lv = new QHBoxLayout;
    lv->addWidget(lblCodIvaVentilazione);
    lv->addWidget(txtCodIvaVentilazione);
    lv->addStretch();
    le->addLayout(lv, 1, 2);
    principale->addWidget(frmEsenzioni);

    // Communications, EDI, electronic invoices.
    auto *frmComunicazioni = new QGroupBox(QStringLiteral("Comunicazioni e fatture elettroniche"), c);
    auto *lc = new QGridLayout(frmComunicazioni);
    lc->setHorizontalSpacing(8);
    cmbTipoAllegatoCliFor = lista(QStringLiteral("cmbTipoAllegatoCliFor"), CodiciIva::tipiAllegato(), frmComunicazioni);
    cmbTipoOperazioneBlackList = lista(QStringLiteral("cmbTipoOperazioneBlackList"),
                                       CodiciIva::tipiBlackList(),
                                       frmComunicazioni);
    cmbTipoOperazioneSpesometro = lista(QStringLiteral("cmbTipoOperazioneSpesometro"),
                                        CodiciIva::tipiSpesometro(),
                                        frmComunicazioni);
    cmbNaturaFatturePA = lista(QStringLiteral("cmbNaturaFatturePA"), CodiciIva::nature(), frmComunicazioni);
    cmbNaturaFatturePA->setMinimumContentsLength(40);
    txtCodiceEDI = new QLineEdit(frmComunicazioni);
    txtCodiceEDI->setObjectName(QStringLiteral("txtCodiceEDI"));
    txtCodiceEDI->setFixedWidth(larghezzaPer(txtCodiceEDI, 11));
    chkSplitPayment = casella(QStringLiteral("chkSplitPayment"),
                              QStringLiteral("Split Payment (IVA versata dall'Ente Pubblico)"),
                              frmComunicazioni);
    chkReverseCharge = casella(QStringLiteral("chkReverseCharge"), QStringLiteral("Reverse Charge"), frmComunicazioni);
    int r = 0;
    lc->addWidget(etichetta(QStringLiteral("Tipo operaz. comun. spesom."), frmComunicazioni), r, 0);
    lc->addWidget(cmbTipoAllegatoCliFor, r++, 1);
    lc->addWidget(etichetta(QStringLiteral("Tipo operaz. comun. black list"), frmComunicazioni), r, 0);
    lc->addWidget(cmbTipoOperazioneBlackList, r++, 1);
    lc->addWidget(etichetta(QStringLiteral("Inclus. oper. comun. spesom."), frmComunicazioni), r, 0);
    lc->addWidget(cmbTipoOperazioneSpesometro, r++, 1);
    lc->addWidget(etichetta(QStringLiteral("Codice per fatt. elettr. EDI"), frmComunicazioni), r, 0);
    lc->addWidget(txtCodiceEDI, r++, 1, Qt::AlignLeft);
    lc->addWidget(etichetta(QStringLiteral("Natura"), frmComunicazioni), r, 0);
    lc->addWidget(cmbNaturaFatturePA, r++, 1);
    auto *lf = new QHBoxLayout;
    lf->addWidget(chkSplitPayment);
    lf->addSpacing(16);
    lf->addWidget(chkReverseCharge);
    lf->addStretch();
    lc->addLayout(lf, r++, 1);
    lc->setColumnStretch(1, 1);
    principale->addWidget(frmComunicazioni);

    auto *frmEstesa = new QGroupBox(QStringLiteral("Descrizione IVA estesa"), c);
    auto *lx = new QVBoxLayout(frmEstesa);
    txtDescrizioneIvaEstesa = new QLineEdit(frmEstesa);
    txtDescrizioneIvaEstesa->setObjectName(QStringLiteral("txtDescrizioneIvaEstesa"));
    lx->addWidget(txtDescrizioneIvaEstesa);
    principale->addWidget(frmEstesa);

    auto *frmNote = new QGroupBox(QStringLiteral("Note IVA su documenti di vendita"), c);
    auto *ln = new QVBoxLayout(frmNote);
    txtNoteIVA = new QPlainTextEdit(frmNote);
    txtNoteIVA->setObjectName(QStringLiteral("txtNoteIVA"));
    txtNoteIVA->setTabChangesFocus(true);
    txtNoteIVA->setFixedHeight(txtNoteIVA->fontMetrics().lineSpacing() * 3 + 12);
    ln->addWidget(txtNoteIVA);
    principale->addWidget(frmNote);

    auto *frmLiberi = new QGroupBox(QStringLiteral("Campi liberi"), c);
    auto *ll = new QGridLayout(frmLiberi);
    for (int i = 0; i < 3; ++i) {
        lblLibero[i] = etichetta(QStringLiteral("Libero %1").arg(i + 1),
                                 frmLiberi,
                                 QStringLiteral("lblLibero%1").arg(i));
        lblLibero[i]->setCursor(Qt::PointingHandCursor);
        lblLibero[i]->installEventFilter(this);
        txtLibero[i] = new QLineEdit(frmLiberi);
        txtLibero[i]->setObjectName(QStringLiteral("txtLibero%1").arg(i));
        ll->addWidget(lblLibero[i], i, 0);
        ll->addWidget(txtLibero[i], i, 1);
    }
    ll->setColumnStretch(1, 1);
    principale->addWidget(frmLiberi);
    principale->addStretch();

    // Captions of the left column share one width, so the fields line up.
    int larghezza = 0;
    for (QLabel *l : {lblCod, lblDes})
        larghezza = qMax(larghezza, l->sizeHint().width());
    testa->setColumnMinimumWidth(0, larghezza);

    // Declarations.
    dichiaraChiave(txtCodiceIva, lblCod);
    dichiaraDescrizione(txtDescrizioneIva, lblDes);
    campi().aggiungi(txtCodiceIva, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    lega(txtDescrizioneIva, QStringLiteral("Descrizione Iva"));
    campi().aggiungi(txtAliquota, GestoreCampi::Aspetto::Decimali2);
    osserva(txtAliquota);
    lega(txtPercIndetraibilita, QStringLiteral("Percentuale indetraibilità"), GestoreCampi::Filtro::SoloNumeri);
    lega(txtCodIvaDetraibile, QStringLiteral("Codice IVA detraibile"), GestoreCampi::Filtro::SoloNumeri);
    lega(chkFlagArt8, QStringLiteral("Flag Articolo 8"));
    lega(chkFlagFattureEsenti, QStringLiteral("Flag Fatture Esenti"));
    lega(chkFlagAltreEsenzioni, QStringLiteral("Flag Altre Esenzioni"));
    lega(chkAcquistiIntracomunitari, QStringLiteral("Acquisto Intracomunitario"));
    lega(chkMonteAcquisti, QStringLiteral("Flag Monte Acquisti"));
    lega(txtCodIvaVentilazione, QStringLiteral("Codice IVA ventilare"), GestoreCampi::Filtro::SoloNumeri);
    lega(cmbTipoAllegatoCliFor, QStringLiteral("Tipo allegato clifor"));
    lega(cmbTipoOperazioneBlackList, QStringLiteral("Tipo operazione black list"));
    lega(cmbTipoOperazioneSpesometro, QStringLiteral("Tipo operazione spesometro"));
    lega(txtCodiceEDI, QStringLiteral("Codice EDI"));
    lega(txtDescrizioneIvaEstesa, QStringLiteral("Descrizione Iva Estesa"));
    for (int i = 0; i < 3; ++i)
        lega(txtLibero[i], QStringLiteral("Libero %1").arg(i + 1));
    lega(txtNoteIVA, QStringLiteral("Nota su documenti"));
    lega(cmbNaturaFatturePA, QStringLiteral("Natura operazione fattura PA"));
    lega(chkSplitPayment, QStringLiteral("Flag Split Payment fattura PA"));
    lega(chkReverseCharge, QStringLiteral("Flag Reverse Charge"));
    senzaAnteprimaTasti(txtNoteIVA);

    // Field rules.
    campi().validazione(txtAliquota, [this] {
        QString t = txtAliquota->text();
        bool errore = false;
        VerificaPercentuale(t, errore);
        txtAliquota->setText(t);
        return !errore;
    });
    campi().allUscita(txtAliquota, [this] { regolaAliquota(); });
    connect(optIndetraibilita, &QButtonGroup::idClicked, this, [this](int id) { regolaIndetraibile(id, true); });
    connect(chkFlagArt8, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chkFlagAltreEsenzioni->setChecked(false);
    });
    connect(chkFlagAltreEsenzioni, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chkFlagArt8->setChecked(false);
    });
    connect(chkMonteAcquisti, &QCheckBox::clicked, this, [this] { regolaMonteAcquisti(); });

    suggerimento(txtAliquota, QStringLiteral(" Digitare la Percentuale Iva ( 0 per abilitare Esenzione Iva)"));
    suggerimento(txtPercIndetraibilita,
                 QStringLiteral("Introdurre la percentuale di indetraibilità da applicare all'aliquota IVA"));
    suggerimento(txtCodIvaDetraibile,
                 QStringLiteral("IVA indetraibile: codice IVA su cui calcolare la parte detraibile"));
    suggerimento(txtCodIvaVentilazione,
                 QStringLiteral("Aziende in ventilazione: Indica il codice IVA su cui calcolare la ventilazione"));
    suggerimento(txtCodiceEDI, QStringLiteral("Introdurre il codice IVA da indicare sulle fatture elettroniche (EDI)"));
    suggerimento(
        txtDescrizioneIvaEstesa,
        QStringLiteral(
            " Descrizione IVA estesa stampabile sui documenti di vendita (necessarie stampe parametriche attive)"));
    suggerimento(txtNoteIVA, QStringLiteral(" Note IVA stampabili sui documenti di vendita"));
    for (QLineEdit *l : txtLibero)
        suggerimento(l, QStringLiteral(" Campo libero (doppio click sull'etichetta del campo per modificarla)."));
    chkAcquistiIntracomunitari->setStatusTip(QStringLiteral("Selezionare nel caso di acquisti intracomunitari"));
    chkFlagAltreEsenzioni->setStatusTip(QStringLiteral("Flag altre esenzioni"));
    chkFlagArt8->setStatusTip(
        QStringLiteral("Flag acquisto o vendita di merce non imponibile di cui art. 8, 8bis, 9."));
    chkFlagFattureEsenti->setStatusTip(
        QStringLiteral("Flag fattura in esenzione di imposta (utilizzato per calcolo bollo)"));
    chkMonteAcquisti->setStatusTip(
        QStringLiteral("Per aziende in ventilazione. Indica se concorre a formare il monte acquisti"));
    chkSplitPayment->setStatusTip(
        QStringLiteral("IVA versata dall'Ente Pubblico ai sensi dell'art. 17-ter DPR-633/72"));
    chkReverseCharge->setStatusTip(QStringLiteral("Indicare se il codice IVA è riferito al reverse charge"));
    cmbNaturaFatturePA->setStatusTip(QStringLiteral(
        "Indicatore la natura IVA da riportare nelle fatture elettroniche verso la Pubblica Amministrazione"));
    cmbTipoAllegatoCliFor->setStatusTip(
        QStringLiteral("Indicatore del tipo di operazione su elenchi clienti/fornitori collegato al codice IVA."));
    cmbTipoOperazioneBlackList->setStatusTip(
        QStringLiteral("Indicatore del tipo di operazione su comunicazione black list (valido per cessioni/acquisti)"));
    cmbTipoOperazioneSpesometro->setStatusTip(QStringLiteral("Indicatore del tipo di operazione su spesometro"));

    Init_Controlli();
    Azzera_Campi();
}

CodiciIva &frmCodiciIva::codiciIva() const
{
    return static_cast<CodiciIva &>(motore());
}

QLineEdit *frmCodiciIva::campoCodice(const QString &nome, QWidget *padre)
{
    auto *t = new QLineEdit(padre);
    t->setObjectName(nome);
    t->setFixedWidth(larghezzaPer(t, 4));
    campi().validazione(t, [this, t] { return verificaCodiceCollegato(t); });
    suTasto(t, Qt::Key_F4, [this, t] { cercaCodice(t); });
    // F3: a further VAT codes window, linked to this field, that returns its code here.
    codiceCollegato(t,
                    QStringLiteral("frmCodiciIva"),
                    QStringLiteral("txtDescrizioneIva"),
                    QStringLiteral("txtCodiceIva"),
                    GestoreCampi::Filtro::SoloNumeri);
    return t;
}

void frmCodiciIva::suggerimento(QWidget *campo, const QString &testo)
{
    campo->setStatusTip(testo);
    campi().alFocus(campo, [testo] { MessaggioBarraStato(testo); });
}

void frmCodiciIva::Init_Controlli()
{
    for (int i = 0; i < 3; ++i)
        lblLibero[i]->setText(LeggiRiferimento(QStringLiteral("Codici IVA: Libero %1").arg(i), lblLibero[i]->text()));
}

void frmCodiciIva::SaveControlli()
{
    for (int i = 0; i < 3; ++i)
        (void) ScriviRiferimento(QStringLiteral("Codici IVA: Libero %1").arg(i), lblLibero[i]->text());
}

void frmCodiciIva::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    txtAliquota->clear();
    optIndetraibilita->button(0)->setChecked(true);
}

QString frmCodiciIva::formattaChiave(const QString &testo) const
{
    return CodiciIva::formattaCodice(testo);
}

bool frmCodiciIva::verificaChiave(const QString &chiave)
{
    if (CodiciIva::codiceAccettabile(chiave))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral(
                     "I codici IVA devono avere come primo carattere lo zero e devono essere di tre caratteri."),
                 didascalia());
    return false;
}

QString frmCodiciIva::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il Codice dell'Iva da inserire o da visualizzare. (Premere F4 per la lista dei "
                          "codici) (Premere F3 per inserire un nuovo codice iva)");
}

QString frmCodiciIva::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la Descrizione dell'Iva");
}

void frmCodiciIva::regolaAliquota()
{
    const bool zero = NumNullToZero(txtAliquota->text()) == 0;
    for (QCheckBox *c : {chkFlagArt8, chkFlagFattureEsenti, chkFlagAltreEsenzioni}) {
        if (!zero)
            c->setChecked(false);
        c->setEnabled(zero);
    }
    if (zero)
        chkReverseCharge->setChecked(false);
    chkReverseCharge->setEnabled(!zero);
}

void frmCodiciIva::regolaMonteAcquisti()
{
    const bool on = chkMonteAcquisti->isChecked();
    if (on) {
        ColoraControlliAttivi(txtCodIvaVentilazione);
    } else {
        txtCodIvaVentilazione->clear();
        ColoraControlliInattivi(txtCodIvaVentilazione);
    }
    lblCodIvaVentilazione->setEnabled(on);
}

void frmCodiciIva::regolaIndetraibile(int opzione, bool svuota)
{
    const bool detraibile = opzione != 0;
    if (detraibile)
        ColoraControlliAttivi(txtCodIvaDetraibile);
    else
        ColoraControlliInattivi(txtCodIvaDetraibile);
    lblCodIvaDetraibile->setEnabled(detraibile);
    if (opzione == 3) {
        ColoraControlliAttivi(txtPercIndetraibilita);
    } else {
        if (svuota)
            txtPercIndetraibilita->clear();
        ColoraControlliInattivi(txtPercIndetraibilita);
    }
    segnaVariato();
}

void frmCodiciIva::nuovoRecord()
{
    regolaMonteAcquisti();
    optIndetraibilita->button(0)->setChecked(true);
    regolaIndetraibile(0, true);
    regolaAliquota();
    segnaVariato();
}

void frmCodiciIva::mostraSpeciali(const QVariantMap &riga)
{
    txtAliquota->setText(
        FormattaMaschera(NumNullToZero(riga.value(QStringLiteral("Aliquota"))), QStringLiteral("#0.00")));
    const int perc = int(LngNullToZero(riga.value(QStringLiteral("Percentuale indetraibilità"))));
    const int opzione = CodiciIva::opzioneIndetraibile(perc);
    optIndetraibilita->button(opzione)->setChecked(true);
    regolaIndetraibile(opzione, opzione != 3);
    txtPercIndetraibilita->setText(opzione == 3 ? QString::number(perc) : QString());
}

void frmCodiciIva::dopoCaricamento(const QVariantMap &)
{
    regolaAliquota();
    regolaMonteAcquisti();
}

void frmCodiciIva::leggiSpeciali(QVariantMap &v) const
{
    v.insert(QStringLiteral("Aliquota"), NumNullToZero(txtAliquota->text()));
    v.insert(QStringLiteral("Percentuale indetraibilità"),
             CodiciIva::percentualeIndetraibile(optIndetraibilita->checkedId(), txtPercIndetraibilita->text()));
    v.insert(QStringLiteral("Codice IVA detraibile"), CodiciIva::formattaCodice(txtCodIvaDetraibile->text()));
    v.insert(QStringLiteral("Codice IVA ventilare"), CodiciIva::formattaCodice(txtCodIvaVentilazione->text()));
}

bool frmCodiciIva::verificaObbligatori()
{
    CodiciIva::Dati d;
    d.codice = chiave();
    d.descrizione = txtDescrizioneIva->text();
    d.aliquota = NumNullToZero(txtAliquota->text());
    d.opzioneIndetraibile = optIndetraibilita->checkedId();
    d.percentualeAltro = txtPercIndetraibilita->text();
    d.monteAcquisti = chkMonteAcquisti->isChecked();
    d.codiceDetraibile = txtCodIvaDetraibile->text();
    d.natura = cmbNaturaFatturePA->currentIndex();
    switch (codiciIva().verificaObbligatori(d, didascalia())) {
    case CodiciIva::Campo::Nessuno:
        return true;
    case CodiciIva::Campo::Codice:
        txtCodiceIva->setEnabled(true);
        txtCodiceIva->setFocus(Qt::OtherFocusReason);
        return false;
    case CodiciIva::Campo::Descrizione:
        txtDescrizioneIva->setFocus(Qt::OtherFocusReason);
        return false;
    case CodiciIva::Campo::MonteAcquisti:
        chkMonteAcquisti->setFocus(Qt::OtherFocusReason);
        return false;
    case CodiciIva::Campo::CodiceDetraibile:
        SelezionaTestoControllo(txtCodIvaDetraibile);
        return false;
    case CodiciIva::Campo::Natura:
        cmbNaturaFatturePA->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return false;
}

bool frmCodiciIva::verificaCodiceCollegato(QLineEdit *campo)
{
    if (ContieneNonCifre(campo->text().trimmed())) {
        cercaCodice(campo);
        return true;
    }
    const QString codice = CodiciIva::formattaCodice(campo->text());
    if (campo->text() != codice)
        campo->setText(codice);
    if (codice.isEmpty() || codiciIva().esiste(codice))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Codice Iva inesistente."), didascalia());
    return false;
}

void frmCodiciIva::cercaCodice(QLineEdit *campo)
{
    LostFocus_Campo(campo);
    const auto ricerca = [](clsRicerca &r, const QString &testo) {
        return r.F4CodIva(testo, Sessione::corrente().database().parametri());
    };
    ApriRicercaDaCampo(campo, ricerca, [this, campo] {
        // The lookup window had the focus: the window takes it back before moving on.
        window()->activateWindow();
        if (!campo->hasFocus())
            campo->setFocus(Qt::OtherFocusReason);
        if (campo == txtCodiceIva) {
            campi().spostaFocus(txtDescrizioneIva);
        } else {
            (void) verificaCodiceCollegato(campo);
            campo->setFocus(Qt::OtherFocusReason);
        }
    });
}

void frmCodiciIva::F3Chiave()
{
    if (RegistroFinestre::eseguiComando(QStringLiteral("mnuCodiciIva")))
        return;
    if (QWidget *w = RegistroFinestre::crea(QStringLiteral("frmCodiciIva")))
        MostraFinestraMDI(w, this);
}

void frmCodiciIva::F4Chiave()
{
    cercaCodice(txtCodiceIva);
}

void frmCodiciIva::Stampa()
{
    StampaCodiciIva::stampa(codiciIva(), this);
}

bool frmCodiciIva::eventFilter(QObject *o, QEvent *e)
{
    for (QLabel *l : lblLibero) {
        if (o == l && e->type() == QEvent::MouseButtonRelease && l->isEnabled()) {
            RinominaCampoLibero(this, l);
            return true;
        }
    }
    return frmAnagraficaBase::eventFilter(o, e);
}
