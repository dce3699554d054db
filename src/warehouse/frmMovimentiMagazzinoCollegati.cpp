/*
 * Lets the user check, complete and confirm a linked warehouse movement proposed by the calling
 * window. The path runs from chiedi, which fills the dialog through CaricaDati and runs it
 * modally, to Elabora, which checks the header, copies it out of the fields and hands the movement
 * back for the caller to store. The member movimento is the shared state: the grid model reads its
 * rows by reference, so a change to the list must be followed by aggiorna(). Header values stay in
 * the fields until leggiTestata runs, except the counterpart kind, which Setta_Operatività writes
 * straight from the reason's parameters. Field validations chain: the counterpart brings its
 * currency, and the currency brings its rate.
 */
#include "warehouse/frmMovimentiMagazzinoCollegati.h"
#include "ui_frmMovimentiMagazzinoCollegati.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/FinestreCollegate.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/SerieDocumenti.h"
#include "warehouse/RigheMovimento.h"
#include "warehouse/frmMovimentiMagazzinoCollegatiDettagli.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

namespace {

// The rows of the linked movement as the grid shows them.
class ModelloRigheCollegate final : public QAbstractTableModel
{
public:
    // The order is relied on elsewhere: the header captions and the column widths are matched by
    // position, and the alignment test compares against Quantita. A new column has to be placed in
    // step with all three. N is the column count, not a column.
    enum Colonna { Codice, Descrizione, Descrizione2, UM, Quantita, Prezzo, Iva, Importo, Sconto1, Sconto2, Lotto, N };

    ModelloRigheCollegate(QList<RigaCollegata> &righe, QObject *parent)
        : QAbstractTableModel(parent)
        , m_righe(righe)
    {}

    // A valid parent gives 0 because the table is flat: rows have no children.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_righe.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : N; }

    QVariant headerData(int s, Qt::Orientation o, int ruolo) const override
    {
        // One caption for each value of Colonna, in the same order. Descrizione2 has an empty
        // caption, so it reads as a continuation of the description.
        static const char *const intestazioni[N] = {
            "Codice", "Descrizione", "", "UM", "Quantità", "Prezzo Unit.", "C.IVA", "Importo", "Sc.1", "Sc.2", "Lotto"};
        if (o != Qt::Horizontal || ruolo != Qt::DisplayRole || s < 0 || s >= N)
            return {};
        return QString::fromUtf8(intestazioni[s]);
    }

    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        // The row is checked against the live list, which can shrink between a removal and the
        // model reset that follows it.
        if (!i.isValid() || i.row() >= m_righe.size())
            return {};
        // The tests run in order: Iva (6) lies after Quantita (4) but is caught first and centred,
        // Prezzo (5) falls to the right-aligned group, and Lotto is excluded from that group
        // because it is text.
        if (ruolo == Qt::TextAlignmentRole) {
            if (i.column() == UM || i.column() == Iva)
                return int(Qt::AlignCenter);
            if (i.column() >= Quantita && i.column() != Lotto)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
        if (ruolo != Qt::DisplayRole)
            return {};
        const RigaCollegata &r = m_righe.at(i.row());
        switch (i.column()) {
        case Codice:
            return r.articolo;
        case Descrizione:
            return r.descrizione;
        case Descrizione2:
            return r.descrizione2;
        case UM:
            return r.unitaMisura;
        case Quantita:
            return FormattaQuantita(r.quantita);
        case Prezzo:
            return FormattaNumero(r.prezzo, 5);
        case Iva:
            return r.codiceIva;
        case Importo:
            // The amount may be absent; the cell is then left blank instead of showing a zero.
            return r.importo() ? FormattaNumero(r.importo()->toDouble(), 5) : QString();
        case Sconto1:
            return FormattaNumero(r.sconto1);
        case Sconto2:
            return FormattaNumero(r.sconto2);
        case Lotto:
            return r.lotto;
        default:
            return {};
        }
    }

    // A full reset makes the view read the whole list again, whatever was changed. It also drops
    // the grid's selection, so a caller that wants a row selected must select it afterwards.
    void aggiorna()
    {
        beginResetModel();
        endResetModel();
    }

private:
    QList<RigaCollegata> &m_righe;
};

// The member is held as a plain QAbstractTableModel, while aggiorna() exists only on the local
// class. The unchecked cast holds because the constructor creates exactly that type; replacing the
// model with another class would break it.
ModelloRigheCollegate *modelloCollegate(QAbstractTableModel *m)
{
    return static_cast<ModelloRigheCollegate *>(m);
}

const QString TitoloCollegato = QStringLiteral("Generazione movimento collegato");

} // namespace

// The model receives movimento.righe by reference, not a copy. Assigning a whole new movement to
// movimento keeps the same list object, so the model stays attached and needs only a refresh.
frmMovimentiMagazzinoCollegati::frmMovimentiMagazzinoCollegati(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmMovimentiMagazzinoCollegati>())
    , m_modello(new ModelloRigheCollegate(movimento.righe, this))
{
    ui->setupUi(this);
    // The rate shows the company's rate decimals, as in the movement window.
    ui->txtCambio->setDecimali(Sessione::corrente().azienda.DecimaliCambi);
    using A = GestoreCampi::Aspetto;
    using F = GestoreCampi::Filtro;
    for (QLineEdit *c : {ui->txtCodiceCausale, ui->txtDeposito, ui->txtCodiceCliente, ui->txtCodValuta})
        m_campi->aggiungi(c, A::SalvaValore, F::SoloNumeri);
    m_campi->aggiungi(ui->txtNumeroDocumento, A::Campo, F::SoloNumeri);
    m_campi->aggiungi(ui->txtSerie);
    for (QWidget *w : {static_cast<QWidget *>(ui->txtDataRegistrazione),
                       static_cast<QWidget *>(ui->txtDataDocumento),
                       static_cast<QWidget *>(ui->txtCambio)})
        m_campi->aggiungi(w, A::Proprio);

    // Entering the reason field reloads the parameters of the code now in it, so the proposed
    // deposit, the series and the counterpart kind match that code before it is edited.
    m_campi->alFocus(ui->txtCodiceCausale, [this] { Setta_Operatività(); });
    m_campi->validazione(ui->txtCodiceCausale, [this] { return validaCausale(); });
    // The reason's deposit is proposed only into an empty field, so a deposit already typed or
    // loaded is kept. The value comes from m_depositoCausale, which Setta_Operatività must have
    // filled earlier.
    m_campi->alFocus(ui->txtDeposito, [this] {
        if (ui->txtDeposito->text().trimmed().isEmpty() && !m_depositoCausale.isEmpty())
            ui->txtDeposito->setText(m_depositoCausale);
    });
    m_campi->validazione(ui->txtDeposito, [this] { return validaDeposito(); });
    m_campi->validazione(ui->txtDataRegistrazione, [this] { return validaData(ui->txtDataRegistrazione); });
    m_campi->validazione(ui->txtDataDocumento, [this] { return validaData(ui->txtDataDocumento); });
    // The series proposed by the reason is a mask, expanded with the document date as it stands on
    // entering the field. Changing the date later does not expand it again, since the field is
    // then no longer empty.
    m_campi->alFocus(ui->txtSerie, [this] {
        if (ui->txtSerie->text().trimmed().isEmpty() && !m_serieProposta.isEmpty())
            ui->txtSerie->setText(EspandiMascheraNumero(m_serieProposta, ui->txtDataDocumento->Text()));
    });
    m_campi->validazione(ui->txtSerie, [this] {
        ui->txtSerie->setText(ui->txtSerie->text().toUpper());
        return true;
    });
    m_campi->validazione(ui->txtCodiceCliente, [this] { return validaControparte(); });
    m_campi->validazione(ui->txtCodValuta, [this] { return validaValuta(); });

    // The connection parameters are fetched when a lookup opens, not stored when the dialog is
    // built.
    const auto db = [] { return Sessione::corrente().database().parametri(); };
    CollegaF4(*m_campi, ui->txtCodiceCausale, [db](clsRicerca &r, const QString &t) { return r.F4CauMag(t, db()); });
    CollegaF4(*m_campi, ui->txtDeposito, [db](clsRicerca &r, const QString &t) { return r.F4Depositi(t, db()); });
    CollegaF4(*m_campi, ui->txtCodValuta, [db](clsRicerca &r, const QString &t) { return r.F4Valute(t, db()); });
    // The counterpart kind is read at the moment F4 is pressed, so the lookup follows the current
    // reason. Any kind other than F searches the customers.
    CollegaF4(*m_campi, ui->txtCodiceCliente, [this, db](clsRicerca &r, const QString &t) {
        return r.F4CliFor(t,
                          db(),
                          movimento.tipoCliFor == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C"));
    });
    // F3: the master windows of the reason, deposit and currency, linked to the field.
    altriTasti([this](QKeyEvent *e) {
        // Only the bare F3 is taken; with Shift, Ctrl or Alt it is reported as not handled.
        if (e->key() != Qt::Key_F3 || e->modifiers() != Qt::NoModifier)
            return false;
        struct Collegata
        {
            QLineEdit *campo;
            const char *finestra, *focus, *chiave;
        };
        // Each entry ties a field to its master window, the control to focus there and that
        // window's key field. The counterpart field has no entry, so F3 on it is not handled.
        for (const Collegata &c :
             {Collegata{ui->txtCodiceCausale, "frmCausaliMagazzino", "txtDescrizioneCausale", "txtCodiceCausale"},
              Collegata{ui->txtDeposito, "frmDepositi", "txtDescrizione", "txtDeposito"},
              Collegata{ui->txtCodValuta, "frmValute", "txtDescrizione", "txtCodice"}})
            if (m_campi->campoAttivo() == c.campo) {
                // A window that cannot be opened gives a beep, and the key still counts as
                // handled.
                if (!ApriFinestraCollegata(QLatin1String(c.finestra),
                                           this,
                                           c.campo,
                                           QLatin1String(c.focus),
                                           QLatin1String(c.chiave)))
                    avvisi().beep();
                return true;
            }
        return false;
    });

    QTableView *g = ui->vsMovimenti;
    g->setModel(m_modello);
    g->setFont(QFont(QStringLiteral("Arial Narrow"), font().pointSize()));
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Widths in twips for the first seven columns, Codice to Iva. Column 6 takes 450, while
    // columns 7 to 10 (Importo, the two discounts and Lotto) find no width and are hidden, though
    // the model still supplies their data.
    const int larghezze[] = {1400, 2630, 700, 350, 1650, 1560, 450};
    for (int c = 0; c < ModelloRigheCollegate::N; ++c) {
        if (c < int(std::size(larghezze)))
            g->setColumnWidth(c, daTwips(larghezze[c]));
        else
            g->setColumnHidden(c, true);
    }
    connect(g, &QTableView::doubleClicked, this, [this] { cmdVar_Click(); });
    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { cmdIns_Click(); });
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] { cmdVar_Click(); });
    connect(ui->cmdCan, &QPushButton::clicked, this, [this] { cmdCan_Click(); });
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could press one
    // of them instead of reaching the handler set by suInvio.
    for (QPushButton *b : {ui->cmdIns, ui->cmdVar, ui->cmdCan})
        b->setAutoDefault(false);

    suInvio([this] { Elabora(); });
    // The menu command can be given while a field is still being edited, so that field is
    // validated first and a refused value stops the confirmation.
    connect(ui->mnuElabora, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    connect(ui->mnuEsci, &QAction::triggered, this, [this] { Esci(); });
    ui->txtCambio->setText(FormattaCambio(1));
}

frmMovimentiMagazzinoCollegati::~frmMovimentiMagazzinoCollegati() = default;

// Returns the edited movement, or nullopt when the dialog was not confirmed. The dialog works on
// its own copy, so a cancelled one leaves the caller's proposal untouched.
std::optional<MovimentoCollegato> frmMovimentiMagazzinoCollegati::chiedi(QWidget *padre,
                                                                         const MovimentoCollegato &proposta)
{
    frmMovimentiMagazzinoCollegati f(padre);
    f.CaricaDati(proposta);
    f.exec();
    if (!f.premutoOk)
        return std::nullopt;
    return f.movimento;
}

QTableView *frmMovimentiMagazzinoCollegati::griglia() const
{
    return ui->vsMovimenti;
}

// The model is refreshed right after the assignment because its list has just been replaced. An
// expected number of zero or less and a document number of 0 are shown as blank, and a rate of 0
// is shown as 1.
void frmMovimentiMagazzinoCollegati::CaricaDati(const MovimentoCollegato &m)
{
    DatabaseAzienda &db = Sessione::corrente().database();
    movimento = m;
    modelloCollegate(m_modello)->aggiorna();
    ui->txtNumReg->setText(m.numeroPrevisto > 0 ? QString::number(m.numeroPrevisto) : QString());
    ui->txtCodiceCausale->setText(m.causale);
    ui->txtDescrizioneCausale->setText(GetDescrizioneCausale(db, m.causale));
    ui->txtDeposito->setText(m.deposito);
    ui->txtDesDeposito->setText(m.deposito.isEmpty() ? QString() : GetDescrizioneDeposito(db, m.deposito));
    ui->txtDataRegistrazione->setText(TestoData(m.dataRegistrazione));
    ui->txtDataDocumento->setText(TestoData(m.dataDocumento));
    ui->txtNumeroDocumento->setText(m.numeroDocumento == 0 ? QString() : QString::number(m.numeroDocumento));
    ui->txtSerie->setText(m.serie);
    ui->txtCodiceCliente->setText(m.controparte);
    ui->txtCodValuta->setText(m.codiceValuta);
    ui->txtDesValuta->setText(m.codiceValuta.isEmpty() ? QString() : GetDescrizioneValuta(db, m.codiceValuta));
    ui->txtCambio->setText(FormattaCambio(m.cambio == 0 ? 1 : m.cambio));
    // Must follow the filling of the reason field, which it reads. With an unknown reason it also
    // clears the deposit set just above.
    Setta_Operatività();
    m_campi->accettaValori();
}

// Applies the parameters of the reason now in the field. A failed read is handled silently with
// default parameters; the message for it belongs to validaCausale.
void frmMovimentiMagazzinoCollegati::Setta_Operatività()
{
    const auto p = LeggiParametriCausaleMovimento(Sessione::corrente().database(),
                                                  ui->txtCodiceCausale->text().trimmed());
    const ParametriCausaleMovimento c = p.value_or(ParametriCausaleMovimento());
    // A reason that is not found cannot justify a deposit, so the deposit goes together with the
    // descriptions.
    if (!c.trovata) {
        ui->txtDescrizioneCausale->clear();
        ui->txtDeposito->clear();
        ui->txtDesDeposito->clear();
    }
    m_serieProposta = c.serieProposta;
    m_depositoCausale = c.deposito;
    // Kind N stands in when the reason is not found. Only C and F enable the counterpart field;
    // with any other kind its code and name are emptied, so a counterpart entered under the
    // previous reason is not carried along.
    movimento.tipoCliFor = c.trovata ? c.controparte : QStringLiteral("N");
    const QString &k = movimento.tipoCliFor;
    if (k == QLatin1String("C") || k == QLatin1String("F")) {
        ui->txtCodiceCliente->setEnabled(true);
        ui->lblCliFor->setEnabled(true);
        ui->lblCliFor->setText(k == QLatin1String("C") ? QStringLiteral("Cliente") : QStringLiteral("Fornitore"));
    } else {
        ui->txtCodiceCliente->clear();
        ui->txtRagioneSociale->clear();
        ui->txtCodiceCliente->setEnabled(false);
        ui->lblCliFor->setEnabled(false);
        ui->lblCliFor->setText(QString());
    }
}

// Formats the code, looks it up and then applies its parameters. The formatted code must be in the
// field before Setta_Operatività is called, because that method reads the field again.
bool frmMovimentiMagazzinoCollegati::validaCausale()
{
    QString codice = ui->txtCodiceCausale->text().trimmed();
    if (codice.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio."), TitoloCollegato);
        return false;
    }
    codice = FormattaCodice3Cifre(codice);
    ui->txtCodiceCausale->setText(codice);
    const auto p = LeggiParametriCausaleMovimento(Sessione::corrente().database(), codice);
    // An empty result means the read itself failed, whereas trovata being false means the query
    // worked and the code does not exist; the two give different messages.
    if (!p) {
        erroreNonGestito(Sessione::corrente().database().ultimoErrore(), TitoloCollegato);
        return false;
    }
    if (!p->trovata) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice causale di magazzino non in archivio."),
                     QStringLiteral("MOVIMENTI DI MAGAZZINO - Codice causale"));
        return false;
    }
    ui->txtDescrizioneCausale->setText(p->descrizione);
    Setta_Operatività();
    return true;
}

// An empty deposit is accepted here so that the user can move through the fields;
// VerificaMovimentoCollegato refuses it on confirmation.
bool frmMovimentiMagazzinoCollegati::validaDeposito()
{
    DatabaseAzienda &db = Sessione::corrente().database();
    const QString testo = ui->txtDeposito->text().trimmed();
    if (testo.isEmpty()) {
        ui->txtDesDeposito->clear();
        return true;
    }
    const QString codice = FormattaCodice6CifreTesto(testo);
    ui->txtDeposito->setText(codice);
    const QString descrizione = GetDescrizioneDeposito(db, codice);
    // The database error is tested before the description, otherwise a failed read would be
    // reported as a missing code.
    if (db.ultimoErrore()) {
        mostraAvviso(QStringLiteral("Errore nell'accesso alla tabella DEPOSITI\nCodice errore = ")
                         + QString::number(db.ultimoErrore().numero),
                     TitoloCollegato);
        return false;
    }
    // A null description means no such deposit. One that is empty but not null passes, so a
    // deposit without a description can be used.
    if (descrizione.isNull()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice deposito non in archivio."), TitoloCollegato);
        return false;
    }
    ui->txtDesDeposito->setText(descrizione);
    return true;
}

// Looks the counterpart up among suppliers for kind F and among customers otherwise. The result
// also depends on the currency: a counterpart whose currency code is not on file fails validation
// too.
bool frmMovimentiMagazzinoCollegati::validaControparte()
{
    DatabaseAzienda &db = Sessione::corrente().database();
    QString codice = ui->txtCodiceCliente->text().trimmed();
    // A code that formats to all zeros counts as no counterpart. The currency is emptied with it,
    // and validaValuta then brings the rate back to 1.
    if (codice.isEmpty() || FormattaCodice6CifreTesto(codice) == QLatin1String("000000")) {
        ui->txtCodiceCliente->clear();
        ui->txtRagioneSociale->clear();
        ui->txtCodValuta->clear();
        return validaValuta();
    }
    codice = FormattaCodice6CifreTesto(codice);
    ui->txtCodiceCliente->setText(codice);
    const bool fornitore = movimento.tipoCliFor == QLatin1String("F");
    ControparteMovimento c;
    switch (LeggiControparteMovimento(db, fornitore ? QStringLiteral("F") : QStringLiteral("C"), codice, c)) {
    case EsitoLettura::NonTrovato:
        avvisi().beep();
        mostraAvviso(fornitore ? QStringLiteral("Codice fornitore non in archivio.")
                               : QStringLiteral("Codice cliente non in archivio."),
                     TitoloCollegato);
        return false;
    case EsitoLettura::Errore:
        mostraAvviso(QStringLiteral("Errore nell'accesso alla tabella ANAGRAFICA CLIENTI/FORNITORI\nCodice errore = ")
                         + QString::number(db.ultimoErrore().numero),
                     TitoloCollegato);
        return false;
    case EsitoLettura::Trovato:
        break;
    }
    ui->txtRagioneSociale->setText(c.ragioneSociale);
    // The counterpart's currency replaces whatever was in the field, even when it is empty.
    ui->txtCodValuta->setText(c.codiceValuta);
    return validaValuta();
}

// No currency means the account currency at rate 1. With a code, the rate is read from the table
// on each run, replacing one typed by hand.
bool frmMovimentiMagazzinoCollegati::validaValuta()
{
    DatabaseAzienda &db = Sessione::corrente().database();
    QString codice = ui->txtCodValuta->text().trimmed();
    if (codice.isEmpty()) {
        ui->txtDesValuta->clear();
        ui->txtCambio->setText(FormattaCambio(1));
        ColoraControlliInattivi(ui->txtCambio);
        return true;
    }
    // Short codes are padded on the left, so 3 becomes 03; codes of two or more characters stay as
    // they are.
    codice = codice.rightJustified(2, QLatin1Char('0'));
    ui->txtCodValuta->setText(codice);
    if (!EsisteValuta(db, codice)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice valuta non in archivio."),
                     TitoloCollegato + QStringLiteral(" - Codice valuta"));
        return false;
    }
    ui->txtDesValuta->setText(GetDescrizioneValuta(db, codice));
    const double cambio = GetCambioValuta(db, codice);
    // A currency with no rate gives 0, which is turned into 1 so that the movement never takes a
    // zero rate from here.
    ui->txtCambio->setText(FormattaCambio(cambio == 0 ? 1 : cambio));
    ColoraControlliAttivi(ui->txtCambio);
    return true;
}

// Shared by both date fields, since changing either can break the rule between them. The order is
// checked only when both dates are valid, and equal dates pass: a document of 12 March registered
// on 10 March is refused, one registered on 12 March is accepted.
bool frmMovimentiMagazzinoCollegati::validaData(QWidget *campo)
{
    if (!VerificaDataCampo(campo))
        return false;
    const QDate d = ui->txtDataDocumento->data(), r = ui->txtDataRegistrazione->data();
    if (d.isValid() && r.isValid() && d > r) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("La data documento e' maggiore della data di registrazione."),
                     TitoloCollegato + QStringLiteral(" - Data documento"));
        return false;
    }
    return true;
}

// Copies the header fields into movimento, leaving rows, expected number and counterpart kind
// alone. An empty document number converts to 0, the same value CaricaDati shows as blank, and a
// rate of 0 becomes 1.
void frmMovimentiMagazzinoCollegati::leggiTestata()
{
    MovimentoCollegato &m = movimento;
    m.causale = ui->txtCodiceCausale->text().trimmed();
    m.deposito = ui->txtDeposito->text().trimmed();
    m.dataRegistrazione = ui->txtDataRegistrazione->data();
    m.dataDocumento = ui->txtDataDocumento->data();
    m.numeroDocumento = ui->txtNumeroDocumento->text().trimmed().toLongLong();
    m.serie = ui->txtSerie->text().trimmed();
    m.controparte = ui->txtCodiceCliente->text().trimmed();
    m.codiceValuta = ui->txtCodValuta->text().trimmed();
    const double cambio = MyCdbl(ui->txtCambio->Text());
    m.cambio = cambio == 0 ? 1 : cambio;
}

void frmMovimentiMagazzinoCollegati::rifiuta(const QString &messaggio, QWidget *campo)
{
    avvisi().beep();
    mostraAvviso(messaggio, TitoloCollegato);
    campo->setFocus(Qt::OtherFocusReason);
}

// Stops at the first problem and puts the focus on its field. It tests that required values are
// present, not that codes exist, which is left to the field validations.
bool frmMovimentiMagazzinoCollegati::VerificaMovimentoCollegato()
{
    if (!ui->txtDataRegistrazione->data().isValid()) {
        rifiuta(QStringLiteral("La data di registrazione e' un campo obbligatorio."), ui->txtDataRegistrazione);
        return false;
    }
    if (ui->txtCodiceCausale->text().trimmed().isEmpty()) {
        rifiuta(QStringLiteral("La causale di magazzino e' un campo obbligatorio."), ui->txtCodiceCausale);
        return false;
    }
    if (ui->txtDeposito->text().trimmed().isEmpty()) {
        rifiuta(QStringLiteral("Campo obbligatorio."), ui->txtDeposito);
        return false;
    }
    // A missing counterpart is an error only for kinds C and F; other kinds have the field
    // disabled and pass.
    if (ui->txtCodiceCliente->text().trimmed().isEmpty()) {
        if (movimento.tipoCliFor == QLatin1String("C")) {
            rifiuta(QStringLiteral("Il codice cliente e' un campo obbligatorio."), ui->txtCodiceCliente);
            return false;
        }
        if (movimento.tipoCliFor == QLatin1String("F")) {
            rifiuta(QStringLiteral("Il codice fornitore e' un campo obbligatorio."), ui->txtCodiceCliente);
            return false;
        }
    }
    const QString valuta = ui->txtCodValuta->text().trimmed();
    // Entering the account currency explicitly is allowed but discouraged. Any answer other than
    // Si sends the user back to the currency field.
    if (!valuta.isEmpty() && valuta == Sessione::corrente().azienda.CodiceValutaEuro.trimmed()
        && avvisi().domanda(QStringLiteral("Il codice valuta indicato è uguale al codice della 'Valuta di conto', in "
                                           "questo caso si consiglia di lasciare il campo codice valuta vuoto.\nSi "
                                           "desidera proseguire ugualmente?"),
                            TitoloCollegato,
                            Avvisi::Pulsanti::SiNo,
                            Avvisi::Icona::Domanda,
                            Avvisi::Risposta::No)
               != Avvisi::Risposta::Si) {
        avvisi().beep();
        ui->txtCodValuta->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void frmMovimentiMagazzinoCollegati::Elabora()
{
    if (!VerificaMovimentoCollegato())
        return;
    leggiTestata();
    // Written by the origin's save; an empty grid would link the origin to nothing.
    if (MovimentiCollegati::senzaRighe(movimento))
        return;
    // Set before accept(), because chiedi reads this flag once exec() returns to decide whether
    // there is a result.
    premutoOk = true;
    accept();
}

void frmMovimentiMagazzinoCollegati::Esci()
{
    premutoOk = false;
    reject();
}

// Replaces the row at a valid position and appends for any other, such as the -1 used for a new
// row.
void frmMovimentiMagazzinoCollegati::CaricaRiga(const RigaCollegata &r, int posizione)
{
    if (posizione >= 0 && posizione < movimento.righe.size())
        movimento.righe[posizione] = r;
    else
        movimento.righe.append(r);
    modelloCollegate(m_modello)->aggiorna();
    // Worked out after the list has changed: with three rows and position -1 the new row makes
    // four, and row 3 is selected. The selection has to come after aggiorna(), whose reset would
    // clear it.
    const int riga = posizione >= 0 && posizione < movimento.righe.size() ? posizione : int(movimento.righe.size()) - 1;
    ui->vsMovimenti->selectRow(riga);
}

// Opens the detail dialog on a copy of the row, or on a blank one for a negative position, and
// stores the result only if it was confirmed. A position of 0 or more must exist in the list, as
// at() requires.
void frmMovimentiMagazzinoCollegati::apriRiga(int posizione)
{
    // The header is copied first because the detail dialog is given the deposit, counterpart and
    // currency from movimento, which would otherwise lag behind the fields.
    leggiTestata();
    frmMovimentiMagazzinoCollegatiDettagli d(this);
    d.CaricaDati(posizione >= 0 ? movimento.righe.at(posizione) : RigaCollegata(),
                 movimento.deposito,
                 movimento.tipoCliFor,
                 movimento.controparte,
                 movimento.codiceValuta);
    d.exec();
    if (d.premutoOk)
        CaricaRiga(d.riga, posizione);
}

void frmMovimentiMagazzinoCollegati::cmdIns_Click()
{
    apriRiga(-1);
}

void frmMovimentiMagazzinoCollegati::cmdVar_Click()
{
    const QModelIndexList scelte = ui->vsMovimenti->selectionModel()->selectedRows();
    if (scelte.isEmpty() || movimento.righe.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Attenzione selezionare la riga da modificare."), TitoloCollegato);
        return;
    }
    // The view has the model set directly, with no sorting proxy between them, so the grid row is
    // also the index in movimento.righe.
    apriRiga(scelte.first().row());
}

// Removes the selected row, or the last one when nothing is selected, without asking. As the
// refresh clears the selection, with rows A, B, C and B selected, a first press removes B and a
// second one removes C.
void frmMovimentiMagazzinoCollegati::cmdCan_Click()
{
    const QModelIndexList scelte = ui->vsMovimenti->selectionModel()->selectedRows();
    if (!scelte.isEmpty())
        movimento.righe.removeAt(scelte.first().row());
    else if (!movimento.righe.isEmpty())
        movimento.righe.removeLast();
    modelloCollegate(m_modello)->aggiorna();
}
