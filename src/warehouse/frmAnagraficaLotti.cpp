/*
 * Edits the lots of an item, whose key is made of the item code and the lot code. The base window
 * moves between a key state, where both codes are typed, and a data state, entered through
 * nuovoRecord or dopoCaricamento; the overrides here keep the item field, which the base does not
 * bind, in step with it. The item code is passed to the AnagraficaLotti engine at each change, so
 * it is known before the lot is looked up. A generated lot code is marked by the visible lblAuto,
 * which together with m_nuovo decides how Salva_Record saves.
 */
#include "warehouse/frmAnagraficaLotti.h"
#include "ui_frmAnagraficaLotti.h"

#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/CampiCodice.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/LottiMagazzino.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QTimer>

frmAnagraficaLotti::frmAnagraficaLotti(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmAnagraficaLotti"),
                        QStringLiteral("Anagrafica lotti"),
                        std::make_unique<AnagraficaLotti>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmAnagraficaLotti>())
{
    ui->setupUi(contenuto());
    motore().titoloErrori = didascalia();
    for (QLineEdit *e : {ui->txtDesArticolo, ui->txtRagSoc})
        e->setEnabled(false);
    // The order is relied on by regolaTipo, which takes index 1 as a produced lot.
    ui->cmbTipo->addItems({QStringLiteral("Acquistato"), QStringLiteral("Prodotto")});
    strumento(QStringLiteral("mnuStampa"))->setVisible(false);

    dichiaraChiave(ui->txtLotto, ui->lblLotto);
    dichiaraDescrizione(ui->txtDesLotto, ui->lblDesLotto);
    lega(ui->txtDesLotto, QStringLiteral("Descrizione lotto"));
    lega(ui->cmbTipo, QStringLiteral("Tipo lotto"));
    lega(ui->txtDataCreazione, QStringLiteral("Data creazione"));
    lega(ui->txtDataScadenza, QStringLiteral("Data Scadenza"));
    lega(ui->txtCliFor, QStringLiteral("Fornitore"), GestoreCampi::Filtro::SoloNumeri);
    lega(ui->txtLottoForn, QStringLiteral("Lotto fornitore"));
    lega(ui->txtNote, QStringLiteral("NOTE"));
    QList<QLabel *> etichette;
    for (int i = 0; i < 10; ++i) {
        // The controls count from 0 and the columns from 1: txtLibero0 holds "Libero 1" and
        // txtLibero9 holds "Libero 10".
        lega(QStringLiteral("txtLibero%1").arg(i), QStringLiteral("Libero %1").arg(i + 1));
        etichette << campo<QLabel>(QStringLiteral("lblLibero%1").arg(i));
    }
    didascalieLibere(QStringLiteral("Anagrafica Lotti: Libero "), etichette);

    // The item: the first part of the key, typed before the lot.
    ui->txtCodiceArticolo->setMaxLength(motore().larghezza(QStringLiteral("Codice Articolo")));
    campi().aggiungi(ui->txtCodiceArticolo);
    CampoCodice articolo = CampiCodice::articolo(ui->txtDesArticolo)
                               .avviso(QStringLiteral("Codice articolo inesistente."));
    articolo.etichetta = ui->lblCodiceArticolo;
    codice(ui->txtCodiceArticolo, articolo);
    // The signal also fires when the code sets the text, so the engine follows the field after a
    // load or a clearing as well as while typing.
    connect(ui->txtCodiceArticolo, &QLineEdit::textChanged, this, [this](const QString &t) {
        lotti().impostaArticolo(t);
    });

    CampoCodice fornitore = CampiCodice::fornitore(ui->txtRagSoc).avviso(QStringLiteral("Codice cliente inesistente"));
    fornitore.etichetta = ui->lblFornitore;
    codice(ui->txtCliFor, fornitore);

    ricercaChiave([this](QLineEdit *campo, std::function<void()> fatto) {
        // The item is read when the search opens, so the lots are searched for the item in the
        // field at that moment.
        const QString articolo = ui->txtCodiceArticolo->text().trimmed();
        ApriRicercaDaCampo(
            campo,
            [articolo](clsRicerca &r, const QString &t) {
                return r.F4Lotti(articolo, t, Sessione::corrente().database().parametri());
            },
            fatto);
    });
    comandoFinestra(QStringLiteral("mnuAnagraficaLotti"));

    // Without a focus policy a click on the button does not take the focus out of the lot field,
    // and so does not start the check made on leaving it.
    ui->cmdGeneraLotto->setFocusPolicy(Qt::NoFocus);
    connect(ui->cmdGeneraLotto, &QPushButton::clicked, this, [this] { GeneraLotto(); });
    // In the key state a change of index is ignored, because the supplier fields are adjusted when
    // nuovoRecord or dopoCaricamento runs.
    connect(ui->cmbTipo, &QComboBox::currentIndexChanged, this, [this] {
        if (inStatoDati())
            regolaTipo();
    });
    // Comes last because it clears the fields and needs them created and registered.
    Azzera_Campi();
}

frmAnagraficaLotti::~frmAnagraficaLotti() = default;

AnagraficaLotti &frmAnagraficaLotti::lotti() const
{
    // The unchecked cast holds because the constructor gives the base an AnagraficaLotti as its
    // engine.
    return static_cast<AnagraficaLotti &>(motore());
}

void frmAnagraficaLotti::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    // These three fields are not bound to a column with lega, so they are cleared here by hand.
    for (QLineEdit *e : {ui->txtCodiceArticolo, ui->txtDesArticolo, ui->txtRagSoc})
        e->clear();
    ui->lblAuto->setVisible(false);
    m_nuovo = false;
    // Asks dopoStatoChiave to put the focus on the item once, at the next key state.
    m_versoArticolo = true;
    // Done after the clearing, so that emptying the fields does not count as a change by the user.
    azzeraVariato();
}

QString frmAnagraficaLotti::testoStatoChiave() const
{
    return QStringLiteral(" CAMPO OBBLIGATORIO - Digitare il codice del lotto");
}

QString frmAnagraficaLotti::testoStatoDescrizione() const
{
    return QStringLiteral(" CAMPO OBBLIGATORIO - Digitare la descrizione del lotto");
}

void frmAnagraficaLotti::dopoStatoChiave()
{
    ColoreControlloAttivo(ui->txtCodiceArticolo);
    ui->lblCodiceArticolo->setEnabled(true);
    ui->cmdGeneraLotto->setEnabled(true);
    if (!m_versoArticolo)
        return;
    // The request is used up here, even when the item is already filled in and the focus stays
    // where it is.
    m_versoArticolo = false;
    // The move waits for the event loop, so it happens after the current change of state and focus
    // is complete.
    if (ui->txtCodiceArticolo->text().trimmed().isEmpty())
        QTimer::singleShot(0, this, [this] { versoArticolo(); });
}

void frmAnagraficaLotti::versoArticolo()
{
    // The call arrives through a timer, and by then the window may have entered the data state or
    // the field may be disabled.
    if (inStatoDati() || !ui->txtCodiceArticolo->isEnabled())
        return;
    // Back to the item the empty lot is not checked: it is typed after the item.
    const QString tag = StatoForm::tag(this);
    StatoForm::impostaTag(this, QStringLiteral("LOCK VALIDATION"));
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
    // The lot's check on leaving runs once the focus has moved.
    QTimer::singleShot(0, this, [this, tag] {
        // The old tag returns only if the lock is still in place, so a tag set in the meantime is
        // not overwritten.
        if (StatoForm::tag(this) == QLatin1String("LOCK VALIDATION"))
            StatoForm::impostaTag(this, tag);
    });
}

bool frmAnagraficaLotti::verificaChiave(const QString &)
{
    if (!ui->txtCodiceArticolo->text().trimmed().isEmpty())
        return true;
    avvisi().beep();
    // The focus is moved later and not inside the check itself, which is still running at this
    // point.
    QTimer::singleShot(0, this, [this] { versoArticolo(); });
    return false;
}

// The counterpart of dopoStatoChiave: in the data state the item is part of a fixed key, so it can
// be neither edited nor given a newly generated lot.
void frmAnagraficaLotti::statoDatiArticolo()
{
    ColoreControlloInattivo(ui->txtCodiceArticolo);
    ui->lblCodiceArticolo->setEnabled(false);
    ui->cmdGeneraLotto->setEnabled(false);
}

void frmAnagraficaLotti::nuovoRecord()
{
    m_nuovo = true;
    statoDatiArticolo();
    DatabaseAzienda &db = motore().db();
    ui->txtDesLotto->setText(QStringLiteral("Lotto: ") + ui->txtLotto->text());
    const QDate oggi = QDate::currentDate();
    ui->txtDataCreazione->setText(oggi.toString(QStringLiteral("dd/MM/yyyy")));
    const int giorni = GetGiorniScadenzaLotto(db, ui->txtCodiceArticolo->text());
    // A shelf life of 0 days means no expiry, and the field stays empty; 30 proposes the date
    // thirty days after today.
    ui->txtDataScadenza->setText(giorni != 0 ? oggi.addDays(giorni).toString(QStringLiteral("dd/MM/yyyy")) : QString());
    regolaTipo();
    // The proposed values are in place by now, so they do not count as changes made by the user.
    azzeraVariato();
}

void frmAnagraficaLotti::dopoCaricamento(const QVariantMap &)
{
    m_nuovo = false;
    // A move to another lot brings its item with it.
    if (ui->txtCodiceArticolo->text().trimmed() != lotti().articolo())
        ui->txtCodiceArticolo->setText(lotti().articolo());
    statoDatiArticolo();
    mostraDescrizioni({ui->txtCodiceArticolo, ui->txtCliFor});
    // Follows the descriptions because on a produced lot it empties the supplier fields, the name
    // just shown included.
    regolaTipo();
    azzeraVariato();
}

void frmAnagraficaLotti::regolaTipo()
{
    // Anything but index 1 counts as purchased, including -1, when nothing is selected.
    const bool acquistato = ui->cmbTipo->currentIndex() != 1;
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txtCliFor, ui->txtLottoForn}) {
        if (acquistato)
            ColoreControlloAttivo(w);
        else
            ColoreControlloInattivo(w);
    }
    ui->lblFornitore->setEnabled(acquistato);
    // A produced lot has no supplier, so values typed before the type was changed are removed and
    // not just disabled.
    if (!acquistato) {
        ui->txtCliFor->clear();
        ui->txtLottoForn->clear();
        ui->txtRagSoc->clear();
    }
}

void frmAnagraficaLotti::GeneraLotto()
{
    const QString articolo = ui->txtCodiceArticolo->text().trimmed();
    if (articolo.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio."), didascalia());
        ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString codice = GetNuovoCodiceLotto(motore().db(), articolo);
    ui->txtLotto->setText(codice);
    if (!codice.isEmpty())
        ui->txtDesLotto->setText(QStringLiteral("Lotto: ") + codice);
    // The label is more than a notice: Salva_Record reads its visibility to know that the code was
    // generated.
    ui->lblAuto->setVisible(true);
    // The focus goes to the lot first and then on to the description, so that the lot field is
    // left as it is after typing and its check runs on the generated code.
    ui->txtLotto->setFocus(Qt::OtherFocusReason);
    campi().spostaFocus(ui->txtDesLotto);
}

bool frmAnagraficaLotti::verificaObbligatori()
{
    return verificaRichiesti(AnagraficaLotti::richiesti());
}

bool frmAnagraficaLotti::Salva_Record()
{
    const bool generato = ui->lblAuto->isVisible();
    // A new lot with a generated code is saved by the engine in a call of its own; a typed code or
    // a lot already on file takes the ordinary path below.
    if (generato && m_nuovo) {
        if (chiave().isEmpty())
            return false;
        const auto codice = lotti().salvaNuovoGenerato(chiave(), valoriCampi(), token());
        if (!codice)
            return false;
        // The code returned by the engine replaces the one shown, so the window holds the key that
        // was saved.
        ui->txtLotto->setText(*codice);
        m_nuovo = false;
        // The counter has counted this lot: a later save of it counts nothing more.
        ui->lblAuto->setVisible(false);
        azzeraVariato();
        strumento(QStringLiteral("mnuCancella"))->setEnabled(true);
        return true;
    }
    // Tells the engine whether the save that follows has to advance the counter. The request is
    // withdrawn right after, before the result is examined, so that a failed save does not leave
    // it standing for the next one.
    lotti().avanzaProgressivo(generato, token());
    const bool ok = frmAnagraficaBase::Salva_Record();
    lotti().avanzaProgressivo(false, 0);
    if (!ok)
        return false;
    m_nuovo = false;
    ui->lblAuto->setVisible(false);
    return true;
}
