/*
 * Edits the counter-sale defaults, bringing each typed code to its padded form and showing the
 * description found for it in the archives. Each of the five code fields has a check registered in
 * the constructor and a search function in m_ricerche, and a check can hand over to the search
 * when the text is not a number. Loading fills the fields and then runs the same checks with
 * m_caricamento set, which keeps the searches closed. A check returns false to report a rejected
 * value, while saving copies the field texts into a new ParametriVenditaBanco and writes it.
 */
#include "pos/frmParametriVenditaBanco.h"
#include "ui_frmParametriVenditaBanco.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheTabelle.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "pos/ImpostazioniCassa.h"
#include "warehouse/RigheMovimento.h"

frmParametriVenditaBanco::frmParametriVenditaBanco(QWidget *parent)
    : FinestraImpostazioniCassa(parent)
    , ui(std::make_unique<Ui::frmParametriVenditaBanco>())
{
    ui->setupUi(this);
    using A = GestoreCampi::Aspetto;
    // Letters are typed too: they look the code up when the field is left.
    for (QLineEdit *c : {ui->txtCodCausale, ui->txtCodCliFor, ui->txtDeposito, ui->txtCodCommesso, ui->txtNumeroListino})
        m_campi->aggiungi(c, A::Campo);
    // Each department has a rate with a range check and a payment identifier without one. The
    // index is copied into the check, which runs long after the loop has ended.
    for (int i = 0; i < 5; ++i) {
        m_campi->aggiungi(aliquota(i), A::Decimali2);
        m_campi->validazione(aliquota(i), [this, i] { return validaAliquota(aliquota(i)); });
        m_campi->aggiungi(idPagamento(i), A::Campo);
    }
    m_campi->validazione(ui->txtCodCausale, [this] { return validaCausale(); });
    m_campi->validazione(ui->txtCodCliFor, [this] { return validaCliente(); });
    m_campi->validazione(ui->txtDeposito, [this] { return validaDeposito(); });
    m_campi->validazione(ui->txtCodCommesso, [this] { return validaCommesso(); });
    m_campi->validazione(ui->txtNumeroListino, [this] { return validaListino(); });

    // The database parameters are asked for when a search runs, not when the form is built, so
    // each search uses the session as it is at that moment.
    const auto db = [] { return Sessione::corrente().database().parametri(); };
    // One table serves both ways into a search: the F4 key, connected in the loop below, and
    // cercaSeNonCifre, which picks the function by field. The customer search passes C, the same
    // kind that validaCliente reads with, while the clerk search passes an empty kind. A new code
    // field needs an entry here as well as its check above.
    m_ricerche = {
        {ui->txtCodCausale, [db](clsRicerca &r, const QString &t) { return r.F4CauMag(t, db()); }},
        {ui->txtCodCliFor, [db](clsRicerca &r, const QString &t) { return r.F4CliFor(t, db(), QStringLiteral("C")); }},
        {ui->txtDeposito, [db](clsRicerca &r, const QString &t) { return r.F4Depositi(t, db()); }},
        {ui->txtCodCommesso, [db](clsRicerca &r, const QString &t) { return r.F4CliFor(t, db(), {}); }},
        {ui->txtNumeroListino,
         [db](clsRicerca &r, const QString &t) { return r.F4Listini(t, db(), QStringLiteral("L")); }},
    };
    for (auto it = m_ricerche.cbegin(); it != m_ricerche.cend(); ++it)
        CollegaF4(*m_campi, it.key(), it.value());
    CollegaEtichettaF4(ui->lblCausale, ui->txtCodCausale);
    CollegaEtichettaF4(ui->lblCliente, ui->txtCodCliFor);
    CollegaEtichettaF4(ui->lblDeposito, ui->txtDeposito);
    CollegaEtichettaF4(ui->lblCommesso, ui->txtCodCommesso);
    CollegaEtichettaF4(ui->lblListino, ui->txtNumeroListino);
    prepara(ui->acbControlli);
    // Comes last because it runs the checks and writes to the fields, which must all be set up by
    // then.
    CaricaParametriVenditaBanco();
}

frmParametriVenditaBanco::~frmParametriVenditaBanco() = default;

QLineEdit *frmParametriVenditaBanco::aliquota(int i) const
{
    // The widget is found by its object name, so the form must hold txtAliquotaIVAReparto_0 to
    // txtAliquotaIVAReparto_4 spelled exactly like this. Any other name gives null here, and the
    // callers count on getting a widget.
    return findChild<QLineEdit *>(QStringLiteral("txtAliquotaIVAReparto_%1").arg(i));
}

QLineEdit *frmParametriVenditaBanco::idPagamento(int i) const
{
    return findChild<QLineEdit *>(QStringLiteral("txtIDPagamento_%1").arg(i));
}

void frmParametriVenditaBanco::CaricaParametriVenditaBanco()
{
    DatabaseAzienda &db = Sessione::corrente().database();
    const ParametriVenditaBanco p = ParametriVenditaBanco::leggi(db);
    ui->txtCodCausale->setText(p.causale);
    ui->txtCodCliFor->setText(p.cliente);
    ui->txtDeposito->setText(p.deposito);
    ui->txtCodCommesso->setText(p.commesso);
    ui->txtNumeroListino->setText(p.listino);
    for (int i = 0; i < 5; ++i) {
        aliquota(i)->setText(p.aliquote[i]);
        idPagamento(i)->setText(p.idPagamento[i]);
    }
    // The descriptions of the stored codes; a code no longer in its archive is told here.
    m_caricamento = true;
    (void) validaCausale();
    (void) validaCliente();
    (void) validaDeposito();
    (void) validaCommesso();
    (void) validaListino();
    // From here on a check may open a search again, which is wanted once the user is typing.
    m_caricamento = false;
    // Placed after the checks because they can rewrite a field, for example by padding a stored
    // code with zeros.
    m_campi->accettaValori();
}

bool frmParametriVenditaBanco::Salva_Record()
{
    // No check runs here: the texts are taken as they stand in the fields, including any zeros the
    // checks have added.
    ParametriVenditaBanco p;
    p.causale = ui->txtCodCausale->text();
    p.cliente = ui->txtCodCliFor->text();
    p.deposito = ui->txtDeposito->text();
    p.commesso = ui->txtCodCommesso->text();
    p.listino = ui->txtNumeroListino->text();
    for (int i = 0; i < 5; ++i) {
        p.aliquote[i] = aliquota(i)->text();
        p.idPagamento[i] = idPagamento(i)->text();
    }
    return p.scrivi(Sessione::corrente().database());
}

namespace {

// Common ending for a code that is missing from its archive. It always returns false, so a check
// can return its result directly, and the selected text is replaced by the next thing typed.
bool nonTrovato(QLineEdit *campo, const QString &testo, const QString &titolo)
{
    avvisi().beep();
    mostraAvviso(testo, titolo);
    campo->selectAll();
    return false;
}

} // namespace

// A code typed with other than digits is looked up, as F4 does, instead of being checked; the
// code chosen is then checked. Settings read from the store are only checked.
bool frmParametriVenditaBanco::cercaSeNonCifre(QLineEdit *campo, bool (frmParametriVenditaBanco::*valida)())
{
    // A true result makes the calling check return true at once and leave its work to the
    // callback, which runs that same check again on the chosen code. While loading, the first
    // operand is false, so no search opens and the check carries on with the stored text.
    return !m_caricamento
           && ApriRicercaSeNonCifre(campo, m_ricerche.value(campo), [this, valida] { (void) (this->*valida)(); });
}

bool frmParametriVenditaBanco::validaCausale()
{
    if (cercaSeNonCifre(ui->txtCodCausale, &frmParametriVenditaBanco::validaCausale))
        return true;
    QString codice = ui->txtCodCausale->text().trimmed();
    // An empty code is valid, since a default may be left unset, and the description of the
    // previous code is cleared with it. The other four code checks follow the same rule.
    if (codice.isEmpty()) {
        ui->txtDesCausale->clear();
        return true;
    }
    // The padded code goes back into the field before the lookup, so the text shown, the code
    // searched and the value saved later are the same.
    codice = FormattaCodice3Cifre(codice);
    ui->txtCodCausale->setText(codice);
    DatabaseAzienda &db = Sessione::corrente().database();
    const auto p = LeggiParametriCausaleMovimento(db, codice);
    // No result at all means that the read failed, and the database error number is shown. A read
    // that worked without finding the code returns a result with trovata false, handled just
    // below.
    if (!p) {
        mostraAvviso(QStringLiteral("Errore non gestito. Codice: ") + QString::number(db.ultimoErrore().numero),
                     windowTitle());
        return false;
    }
    if (!p->trovata)
        return nonTrovato(ui->txtCodCausale,
                          QStringLiteral("Codice causale di magazzino non in archivio."),
                          windowTitle());
    ui->txtDesCausale->setText(p->descrizione);
    return true;
}

bool frmParametriVenditaBanco::validaCliente()
{
    if (cercaSeNonCifre(ui->txtCodCliFor, &frmParametriVenditaBanco::validaCliente))
        return true;
    QString codice = ui->txtCodCliFor->text().trimmed();
    if (!codice.isEmpty())
        codice = FormattaCodice6CifreTesto(codice);
    // An empty code is kept away from the padding above and treated here like 000000: both mean no
    // customer, clear the code and the name, and count as valid.
    if (codice.isEmpty() || codice == QLatin1String("000000")) {
        ui->txtCodCliFor->clear();
        ui->txtRagSoc->clear();
        return true;
    }
    ui->txtCodCliFor->setText(codice);
    DatabaseAzienda &db = Sessione::corrente().database();
    ControparteMovimento c;
    // Only Trovato leaves the switch; the other two outcomes return false from inside it, so the
    // name is read from c only after a successful lookup.
    switch (LeggiControparteMovimento(db, QStringLiteral("C"), codice, c)) {
    case EsitoLettura::NonTrovato:
        return nonTrovato(ui->txtCodCliFor,
                          QStringLiteral("Codice Cli/For non in archivio."),
                          QStringLiteral("STAMPA - Codice fornitore"));
    case EsitoLettura::Errore:
        mostraAvviso(QStringLiteral("Errore non gestito. Codice: ") + QString::number(db.ultimoErrore().numero),
                     windowTitle());
        return false;
    case EsitoLettura::Trovato:
        break;
    }
    ui->txtRagSoc->setText(c.ragioneSociale);
    return true;
}

bool frmParametriVenditaBanco::validaDeposito()
{
    if (cercaSeNonCifre(ui->txtDeposito, &frmParametriVenditaBanco::validaDeposito))
        return true;
    QString codice = ui->txtDeposito->text().trimmed();
    if (codice.isEmpty()) {
        ui->txtDesDeposito->clear();
        return true;
    }
    codice = FormattaCodice6CifreTesto(codice);
    ui->txtDeposito->setText(codice);
    DatabaseAzienda &db = Sessione::corrente().database();
    const QString descrizione = GetDescrizioneDeposito(db, codice);
    // The error is tested before the text, because a null description alone would not tell a
    // failed read from a missing code. After this test null means that the deposit does not exist,
    // while an empty but non-null description is accepted.
    if (db.ultimoErrore()) {
        mostraAvviso(QStringLiteral("Errore nell'accesso alla tabella DEPOSITI\nCodice errore = ")
                         + QString::number(db.ultimoErrore().numero),
                     windowTitle());
        return false;
    }
    if (descrizione.isNull())
        return nonTrovato(ui->txtDeposito, QStringLiteral("Codice deposito non in archivio."), windowTitle());
    ui->txtDesDeposito->setText(descrizione);
    return true;
}

bool frmParametriVenditaBanco::validaCommesso()
{
    if (cercaSeNonCifre(ui->txtCodCommesso, &frmParametriVenditaBanco::validaCommesso))
        return true;
    QString codice = ui->txtCodCommesso->text().trimmed();
    if (codice.isEmpty()) {
        ui->txtRagCommesso->clear();
        return true;
    }
    codice = FormattaCodice6CifreTesto(codice);
    ui->txtCodCommesso->setText(codice);
    DatabaseAzienda &db = Sessione::corrente().database();
    QString nome;
    // The lookup takes no kind of party, in line with the clerk search, which passes an empty one.
    switch (LeggiAnagraficaComune(db, codice, nome)) {
    case EsitoLettura::NonTrovato:
        return nonTrovato(ui->txtCodCommesso, QStringLiteral("Codice non in archivio."), windowTitle());
    case EsitoLettura::Errore:
        mostraAvviso(QStringLiteral("Errore nell'accesso alla tabella 'Anagrafiche Comuni'\nCodice errore: ")
                         + QString::number(db.ultimoErrore().numero),
                     windowTitle());
        return false;
    case EsitoLettura::Trovato:
        break;
    }
    ui->txtRagCommesso->setText(nome);
    return true;
}

bool frmParametriVenditaBanco::validaListino()
{
    if (cercaSeNonCifre(ui->txtNumeroListino, &frmParametriVenditaBanco::validaListino))
        return true;
    QString numero = ui->txtNumeroListino->text().trimmed();
    // Price list numbers have at least two characters: 5 becomes 05, 12 stays as it is and a
    // longer text is not cut. Empty text is left out, as padding would turn it into 00 and hide
    // that no list was given.
    if (!numero.isEmpty())
        numero = numero.rightJustified(2, QLatin1Char('0'));
    if (numero.isEmpty()) {
        ui->txtDescrizioneListino->clear();
        return true;
    }
    ui->txtNumeroListino->setText(numero);
    DatabaseAzienda &db = Sessione::corrente().database();
    if (!EsisteListino(db, numero)) {
        // A false answer can come from a failed query as well as from a missing price list, and
        // the last database error tells the two apart.
        if (db.ultimoErrore()) {
            mostraAvviso(QStringLiteral("Errore non gestito. Codice:") + QString::number(db.ultimoErrore().numero),
                         windowTitle());
            return false;
        }
        return nonTrovato(ui->txtNumeroListino,
                          QStringLiteral("CODICE LISTINO non in archivio."),
                          windowTitle() + QStringLiteral(" - Codice listino"));
    }
    ui->txtDescrizioneListino->setText(GetDescrizioneListino(db, numero).trimmed());
    return true;
}

bool frmParametriVenditaBanco::validaAliquota(QLineEdit *campo)
{
    const double v = MyCdbl(campo->text());
    // Both limits are included and negative rates are allowed: -100 and 100 pass, 100.01 is
    // refused.
    if (v < -100 || v > 100) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore errato."), windowTitle());
        return false;
    }
    // The text is rebuilt from the parsed number, so the field shows the value that was actually
    // checked.
    campo->setText(FormattaNumero(v));
    return true;
}
