/*
 * Edits VAT codes. Fields that match a column directly are bound by name, while the rate, the
 * non-deductible percentage and the two linked VAT codes are converted in leggiSpeciali() and
 * mostraSpeciali(). Three methods, regolaAliquota(), regolaMonteAcquisti() and
 * regolaIndetraibile(), open, close or clear the fields that depend on another one. They run on
 * user input and also for new and loaded records, so the screen obeys the same rules however it
 * was filled. The check of the required fields is made by CodiciIva, and the form only moves the
 * focus to the field it names.
 */
#include "masterdata/frmCodiciIva.h"
#include "ui_frmCodiciIva.h"

#include "controls/ConversioniCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "lookup/ui/CampiCodice.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/StampaCodiciIva.h"

namespace {

// Opens the VAT code search from a field. The parameters archive is taken from the session when
// the search runs, not when the form is built.
void cercaCodiceIva(QLineEdit *campo, std::function<void()> fatto)
{
    const auto ricerca = [](clsRicerca &r, const QString &testo) {
        return r.F4CodIva(testo, Sessione::corrente().database().parametri());
    };
    ApriRicercaDaCampo(campo, ricerca, fatto);
}

} // namespace

frmCodiciIva::frmCodiciIva(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmCodiciIva"),
                        QStringLiteral("Codici IVA"),
                        std::make_unique<CodiciIva>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmCodiciIva>())
{
    ui->setupUi(contenuto());
    // Numbers the four buttons by their widget names. Without this the group would hand out
    // negative ids, and both button(0) and the option numbers compared below would fail to match.
    for (int i = 0; i < 4; ++i)
        ui->optIndetraibilita->setId(campo<QAbstractButton>(QStringLiteral("optIndetraibilità%1").arg(i)), i);
    codiciIva().titoloErrori = QStringLiteral("Errore!");

    dichiaraChiave(ui->txtCodiceIva, ui->lblCod);
    dichiaraDescrizione(ui->txtDescrizioneIva, ui->lblDes);
    campi().aggiungi(ui->txtCodiceIva, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    campi().aggiungi(ui->txtAliquota, GestoreCampi::Aspetto::Decimali2);
    osserva(ui->txtAliquota);
    // The rate and the option buttons are not bound to a column by lega(), so they are watched
    // separately.
    for (QAbstractButton *b : ui->optIndetraibilita->buttons())
        osserva(b);
    // Pairs of widget name and column name. Both are plain text, so a widget renamed in the form
    // has to be renamed here too.
    const QList<std::pair<const char *, const char *>> colonne = {
        {"txtDescrizioneIva", "Descrizione Iva"},
        {"chkFlagArt8", "Flag Articolo 8"},
        {"chkFlagFattureEsenti", "Flag Fatture Esenti"},
        {"chkFlagAltreEsenzioni", "Flag Altre Esenzioni"},
        {"chkAcquistiIntracomunitari", "Acquisto Intracomunitario"},
        {"chkMonteAcquisti", "Flag Monte Acquisti"},
        {"cmbTipoAllegatoCliFor", "Tipo allegato clifor"},
        {"cmbTipoOperazioneBlackList", "Tipo operazione black list"},
        {"cmbTipoOperazioneSpesometro", "Tipo operazione spesometro"},
        {"txtCodiceEDI", "Codice EDI"},
        {"txtDescrizioneIvaEstesa", "Descrizione Iva Estesa"},
        {"txtLibero0", "Libero 1"},
        {"txtLibero1", "Libero 2"},
        {"txtLibero2", "Libero 3"},
        {"txtNoteIVA", "Nota su documenti"},
        {"cmbNaturaFatturePA", "Natura operazione fattura PA"},
        {"chkSplitPayment", "Flag Split Payment fattura PA"},
        {"chkReverseCharge", "Flag Reverse Charge"},
    };
    for (const auto &[nome, colonna] : colonne)
        lega(QString::fromUtf8(nome), QString::fromUtf8(colonna));
    // These three columns are also written by leggiSpeciali(), which derives the percentage from
    // the chosen option and formats the two codes.
    lega(ui->txtPercIndetraibilità, QStringLiteral("Percentuale indetraibilità"), GestoreCampi::Filtro::SoloNumeri);
    lega(ui->txtCodIvaDetraibile, QStringLiteral("Codice IVA detraibile"));
    lega(ui->txtCodIvaVentilazione, QStringLiteral("Codice IVA ventilare"));
    senzaAnteprimaTasti(ui->txtNoteIVA);

    // The deductible-part and ventilation codes are VAT codes; F3 opens a further VAT codes
    // window linked to the field.
    for (QLineEdit *c : {ui->txtCodIvaDetraibile, ui->txtCodIvaVentilazione})
        codice(c, CampiCodice::iva().avviso(QStringLiteral("Codice Iva inesistente.")));
    didascalieLibere(QStringLiteral("Codici IVA: Libero "), {ui->lblLibero0, ui->lblLibero1, ui->lblLibero2});
    comandoFinestra(QStringLiteral("mnuCodiciIva"));
    ricercaChiave(cercaCodiceIva);

    // Field rules.
    campi().validazione(ui->txtAliquota, [this] {
        // The check works on a copy of the text, which is written back whether the rate is
        // accepted or not.
        QString t = ui->txtAliquota->text();
        bool errore = false;
        VerificaPercentuale(t, errore);
        ui->txtAliquota->setText(t);
        return !errore;
    });
    campi().allUscita(ui->txtAliquota, [this] { regolaAliquota(); });
    // idClicked is sent for user clicks only. Code that checks a button itself, as nuovoRecord()
    // and mostraSpeciali() do, has to call regolaIndetraibile() as well.
    connect(ui->optIndetraibilita, &QButtonGroup::idClicked, this, [this](int id) { regolaIndetraibile(id, true); });
    // This flag and the one for other exemptions exclude each other: ticking one unticks the
    // other. Unticking does nothing further, so the two handlers cannot chase each other.
    connect(ui->chkFlagArt8, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ui->chkFlagAltreEsenzioni->setChecked(false);
    });
    connect(ui->chkFlagAltreEsenzioni, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ui->chkFlagArt8->setChecked(false);
    });
    // As with the option buttons, clicked ignores changes made by code, so new and loaded records
    // call regolaMonteAcquisti() directly.
    connect(ui->chkMonteAcquisti, &QCheckBox::clicked, this, [this] { regolaMonteAcquisti(); });

    Init_Controlli();
    Azzera_Campi();
}

frmCodiciIva::~frmCodiciIva() = default;

// The cast holds because the constructor gives the base class a CodiciIva as its engine.
CodiciIva &frmCodiciIva::codiciIva() const
{
    return static_cast<CodiciIva &>(motore());
}

void frmCodiciIva::Init_Controlli()
{
    ui->cmbTipoAllegatoCliFor->addItems(CodiciIva::tipiAllegato());
    ui->cmbTipoOperazioneBlackList->addItems(CodiciIva::tipiBlackList());
    ui->cmbTipoOperazioneSpesometro->addItems(CodiciIva::tipiSpesometro());
    // The position in this list matters: verificaObbligatori() passes the current index, not the
    // text, as the nature.
    ui->cmbNaturaFatturePA->addItems(CodiciIva::nature());
}

void frmCodiciIva::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    ui->txtAliquota->clear();
    // Leaves the group on option 0, so checkedId() has a valid option to return on an empty form.
    ui->optIndetraibilita->button(0)->setChecked(true);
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

// Makes the flags agree with the rate. At 22 the three exemption flags are unticked and disabled
// and reverse charge is available; at 0 the exemption flags open and reverse charge is unticked
// and disabled.
void frmCodiciIva::regolaAliquota()
{
    const bool zero = NumNullToZero(ui->txtAliquota->text()) == 0;
    for (QCheckBox *c : {ui->chkFlagArt8, ui->chkFlagFattureEsenti, ui->chkFlagAltreEsenzioni}) {
        if (!zero)
            c->setChecked(false);
        c->setEnabled(zero);
    }
    if (zero)
        ui->chkReverseCharge->setChecked(false);
    ui->chkReverseCharge->setEnabled(!zero);
}

void frmCodiciIva::regolaMonteAcquisti()
{
    const bool on = ui->chkMonteAcquisti->isChecked();
    if (on) {
        ColoraControlliAttivi(ui->txtCodIvaVentilazione);
    } else {
        // leggiSpeciali() reads this field even when it is closed, so it must be emptied or the
        // old ventilation code would be saved without its flag.
        ui->txtCodIvaVentilazione->clear();
        ColoraControlliInattivi(ui->txtCodIvaVentilazione);
    }
    ui->lblCodIvaVentilazione->setEnabled(on);
}

// Opens the fields that go with the chosen option. Each option except 0 opens the linked VAT code,
// and only option 3 opens the free percentage. svuota tells whether a percentage that no longer
// applies is also cleared.
void frmCodiciIva::regolaIndetraibile(int opzione, bool svuota)
{
    const bool detraibile = opzione != 0;
    if (detraibile)
        ColoraControlliAttivi(ui->txtCodIvaDetraibile);
    else
        ColoraControlliInattivi(ui->txtCodIvaDetraibile);
    ui->lblCodIvaDetraibile->setEnabled(detraibile);
    if (opzione == 3) {
        ColoraControlliAttivi(ui->txtPercIndetraibilità);
    } else {
        if (svuota)
            ui->txtPercIndetraibilità->clear();
        ColoraControlliInattivi(ui->txtPercIndetraibilità);
    }
    segnaVariato();
}

// Starts a new code from option 0 and runs the three rules, so that fields left open or closed by
// the previous record do not carry over.
void frmCodiciIva::nuovoRecord()
{
    regolaMonteAcquisti();
    ui->optIndetraibilita->button(0)->setChecked(true);
    regolaIndetraibile(0, true);
    regolaAliquota();
    // A new code counts as changed from the start, even if nothing more is typed.
    segnaVariato();
}

void frmCodiciIva::mostraSpeciali(const QVariantMap &riga)
{
    ui->txtAliquota->setText(
        FormattaMaschera(NumNullToZero(riga.value(QStringLiteral("Aliquota"))), QStringLiteral("#0.00")));
    const int perc = int(LngNullToZero(riga.value(QStringLiteral("Percentuale indetraibilità"))));
    // The row stores only the percentage, and the option is worked out from it. For option 3 the
    // number is shown in its field; for the others the field stays empty, since the option itself
    // says the percentage.
    const int opzione = CodiciIva::opzioneIndetraibile(perc);
    ui->optIndetraibilita->button(opzione)->setChecked(true);
    // Runs before the percentage is written, so that clearing the field cannot remove the value
    // just loaded.
    regolaIndetraibile(opzione, opzione != 3);
    ui->txtPercIndetraibilità->setText(opzione == 3 ? QString::number(perc) : QString());
}

// These two rules wait until the row is on the screen, because they read the rate and the flag and
// may untick or clear fields that the row has filled.
void frmCodiciIva::dopoCaricamento(const QVariantMap &)
{
    regolaAliquota();
    regolaMonteAcquisti();
}

void frmCodiciIva::leggiSpeciali(QVariantMap &v) const
{
    v.insert(QStringLiteral("Aliquota"), NumNullToZero(ui->txtAliquota->text()));
    // The reverse of mostraSpeciali(): the option and the typed percentage become the single
    // number that is stored.
    v.insert(QStringLiteral("Percentuale indetraibilità"),
             CodiciIva::percentualeIndetraibile(ui->optIndetraibilita->checkedId(), ui->txtPercIndetraibilità->text()));
    v.insert(QStringLiteral("Codice IVA detraibile"), CodiciIva::formattaCodice(ui->txtCodIvaDetraibile->text()));
    v.insert(QStringLiteral("Codice IVA ventilare"), CodiciIva::formattaCodice(ui->txtCodIvaVentilazione->text()));
}

// Copies the screen into a plain structure, lets CodiciIva check it and takes the user to the
// field that failed. Only Nessuno lets the save go on.
bool frmCodiciIva::verificaObbligatori()
{
    CodiciIva::Dati d;
    d.codice = chiave();
    d.descrizione = ui->txtDescrizioneIva->text();
    d.aliquota = NumNullToZero(ui->txtAliquota->text());
    d.opzioneIndetraibile = ui->optIndetraibilita->checkedId();
    d.percentualeAltro = ui->txtPercIndetraibilità->text();
    d.monteAcquisti = ui->chkMonteAcquisti->isChecked();
    d.codiceDetraibile = ui->txtCodIvaDetraibile->text();
    d.natura = ui->cmbNaturaFatturePA->currentIndex();
    switch (codiciIva().verificaObbligatori(d, didascalia())) {
    case CodiciIva::Campo::Nessuno:
        return true;
    case CodiciIva::Campo::Codice:
        // The code field may be closed while a record is being edited, and a disabled widget
        // cannot take the focus.
        ui->txtCodiceIva->setEnabled(true);
        ui->txtCodiceIva->setFocus(Qt::OtherFocusReason);
        return false;
    case CodiciIva::Campo::Descrizione:
        ui->txtDescrizioneIva->setFocus(Qt::OtherFocusReason);
        return false;
    case CodiciIva::Campo::MonteAcquisti:
        ui->chkMonteAcquisti->setFocus(Qt::OtherFocusReason);
        return false;
    case CodiciIva::Campo::CodiceDetraibile:
        SelezionaTestoControllo(ui->txtCodIvaDetraibile);
        return false;
    case CodiciIva::Campo::Natura:
        ui->cmbNaturaFatturePA->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Reached only by a value outside the cases above, which is treated as a failed check.
    return false;
}

void frmCodiciIva::Stampa()
{
    StampaCodiciIva::stampa(codiciIva(), this);
}
