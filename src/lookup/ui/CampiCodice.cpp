/*
 * Builds CampoCodice descriptors, one function per archive, that tell a window how to format a
 * typed code, read its description and open its lookup. Building one reads nothing: the database
 * and its parameters are asked for inside the stored functions, when the field is used. The path
 * of a code is formatta first, then descrivi on the formatted key, with cerca as the way in
 * through OggettoRicerca. The boxes passed in are held as plain pointers, so they must live as
 * long as the descriptor's functions can run.
 */
#include "lookup/ui/CampiCodice.h"

#include "controls/ConversioniCampi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QLineEdit>

namespace CampiCodice {

namespace {

// Asked of the session at each call and not kept, so a stored function reads the database that is
// current when it runs.
DatabaseAzienda &db()
{
    return Sessione::corrente().database();
}

clsRicerca::Db parametri()
{
    return db().parametri();
}

// Digit codes padded with zeros; anything else stays as typed (it opens the lookup).
QString tre(const QString &t)
{
    // The digit test runs on the trimmed text, so blanks around a number do not count as letters.
    // Text with a non-digit comes back without padding, so that the letters reach the lookup as
    // they were typed.
    return ContieneNonCifre(t.trimmed()) ? t.trimmed() : FormattaCodice3Cifre(t);
}

QString sei(const QString &t)
{
    return ContieneNonCifre(t.trimmed()) ? t.trimmed() : FormattaCodice6Cifre(t);
}

QString due(const QString &t)
{
    const QString s = t.trimmed();
    // An empty field stays empty here; without this exit the padding below would turn it into
    // "00", a code nobody typed.
    if (s.isEmpty() || ContieneNonCifre(s))
        return s;
    // Pads without cutting: "5" becomes "05", while "123" has size 3, so right(3) keeps it whole
    // and it fails as an unknown code, where cutting would make it "23".
    return s.rightJustified(2, QLatin1Char('0')).right(qMax(2, int(s.size())));
}

QString maiuscolo(const QString &t)
{
    return t.trimmed().toUpper();
}

// The trimmed text of one column of the row keyed by the code.
std::function<std::optional<QString>(const QString &)> descrizioneDa(const QString &tabella, const QString &colonna)
{
    // The names are captured by value because the function runs long after this call has returned.
    // No value means the row is missing; a row with a blank description gives an empty string,
    // which still counts as found.
    return [tabella, colonna](const QString &k) -> std::optional<QString> {
        const auto r = RicercaChiave::leggi(db(), tabella, {k}, {colonna});
        if (!r)
            return std::nullopt;
        return r->VT(0).trimmed();
    };
}

// Sets the three names that tie a field to its archive window: the window, the box to focus there
// and the box holding the key. Fields built from a bare CampoCodice, such as fornitore and
// listino, leave them unset.
CampoCodice collegato(const char *finestra, const char *campoFocus, const char *campoChiave)
{
    CampoCodice c;
    c.finestra = QString::fromUtf8(finestra);
    c.campoFocus = QString::fromUtf8(campoFocus);
    c.campoChiave = QString::fromUtf8(campoChiave);
    return c;
}

} // namespace

CampoCodice iva(QLineEdit *descrizione, QLineEdit *aliquota)
{
    CampoCodice c = collegato("frmCodiciIva", "txtDescrizioneIva", "txtCodiceIva");
    c.cifre = true;
    c.formatta = tre;
    // Reads description and rate in one go, so both boxes come from the same row. Writing the rate
    // is a side effect of asking for the description.
    c.descrivi = [aliquota](const QString &k) -> std::optional<QString> {
        const auto r = RicercaChiave::leggi(db(),
                                            QStringLiteral("Codici Iva"),
                                            {k},
                                            {QStringLiteral("Descrizione Iva"), QStringLiteral("Aliquota")});
        // A missing row leaves before the rate box is touched; emptying that box is the job of
        // svuota.
        if (!r)
            return std::nullopt;
        // Index 1 is the second column in the list above, the rate; index 0 is the description.
        // The box is optional, hence the test.
        if (aliquota)
            aliquota->setText(FormattaNumero(r->N(1), 2));
        return r->VT(0).trimmed();
    };
    c.descrizione = descrizione;
    c.cerca = RicercaCodice([](const QString &t) { return OggettoRicerca().F4CodIva(t, parametri()); });
    // Set only when there is a rate box, so the stored function never works on a null pointer.
    if (aliquota)
        c.svuota = [aliquota] { aliquota->clear(); };
    return c;
}

CampoCodice nazione(QLineEdit *descrizione)
{
    CampoCodice c = collegato("frmNazioni", "txtDescrizioneNazione", "txtCodiceNazione");
    // Capitals are applied before the key is read, so "it" is looked for as "IT".
    c.formatta = maiuscolo;
    c.descrivi = descrizioneDa(QStringLiteral("Nazioni"), QStringLiteral("Descrizione Nazione"));
    c.descrizione = descrizione;
    // F4Nazioni does not use its third argument, so the empty string has no effect on the result.
    c.cerca = RicercaCodice([](const QString &t) { return OggettoRicerca().F4Nazioni(t, parametri(), QString()); });
    return c;
}

CampoCodice pagamento(QLineEdit *descrizione)
{
    CampoCodice c = collegato("frmPagamenti", "txtDescrizionePagamento", "txtCodicePagamento");
    c.cifre = true;
    c.formatta = tre;
    c.descrivi = descrizioneDa(QStringLiteral("Pagamenti"), QStringLiteral("Descrizione Pagamento"));
    c.descrizione = descrizione;
    c.cerca = RicercaCodice([](const QString &t) { return OggettoRicerca().F4Pagamenti(t, parametri(), QString()); });
    return c;
}

CampoCodice gruppoCliFor(QLineEdit *descrizione)
{
    CampoCodice c = collegato("frmGruppiCliFor", "txtDescrizione", "txtCodice");
    c.cifre = true;
    c.formatta = sei;
    c.descrivi = descrizioneDa(QStringLiteral("Gruppi cli/for"), QStringLiteral("Descrizione gruppo"));
    c.descrizione = descrizione;
    c.cerca = RicercaCodice([](const QString &t) { return OggettoRicerca().F4GruppiCliFor(t, parametri(), QString()); });
    return c;
}

CampoCodice valuta(QLineEdit *descrizione)
{
    CampoCodice c = collegato("frmValute", "txtDescrizione", "txtCodice");
    c.cifre = true;
    // The key is read after padding: typing 1 looks for "01" in the table.
    c.formatta = due;
    c.descrivi = descrizioneDa(QStringLiteral("Valute"), QStringLiteral("Descrizione valuta"));
    c.descrizione = descrizione;
    c.cerca = RicercaCodice([](const QString &t) { return OggettoRicerca().F4Valute(t, parametri(), QString()); });
    return c;
}

CampoCodice agente(QLineEdit *ragioneSociale)
{
    CampoCodice c = collegato("frmAgenti", "txtRagioneSociale", "txtCodiceAgente");
    c.cifre = true;
    c.formatta = sei;
    c.descrivi = descrizioneDa(QStringLiteral("Anagrafica Agenti"), QStringLiteral("Ragione Sociale"));
    c.descrizione = ragioneSociale;
    // Agents go through the same lookup as customers and suppliers; the letter "A" selects their
    // archive, as "F" does in fornitore.
    c.cerca = RicercaCodice(
        [](const QString &t) { return OggettoRicerca().F4CliFor(t, parametri(), QStringLiteral("A")); });
    return c;
}

CampoCodice vettore(QLineEdit *ragioneSociale)
{
    CampoCodice c = collegato("frmAnagraficaClienti", "txtRagioneSociale", "txtCodiceCliente");
    c.proprieta = {{QStringLiteral("TipoForm"), QStringLiteral("F")}};
    c.cifre = true;
    c.formatta = sei;
    // A carrier's name is read from the suppliers' table by its code alone, so a supplier's code
    // typed by hand is accepted even if the carriers' lookup would not list it.
    c.descrivi = descrizioneDa(QStringLiteral("Anagrafica Fornitori"), QStringLiteral("Ragione Sociale"));
    c.descrizione = ragioneSociale;
    c.cerca = RicercaCodice([](const QString &t) { return OggettoRicerca().F4Vettori(t, parametri()); });
    return c;
}

CampoCodice fornitore(QLineEdit *ragioneSociale)
{
    // Starts from a bare descriptor, so no window name is set here and the caller has to provide
    // its own.
    CampoCodice c;
    c.cifre = true;
    c.formatta = sei;
    c.descrivi = descrizioneDa(QStringLiteral("Anagrafica Fornitori"), QStringLiteral("Ragione Sociale"));
    c.descrizione = ragioneSociale;
    c.cerca = RicercaCodice(
        [](const QString &t) { return OggettoRicerca().F4CliFor(t, parametri(), QStringLiteral("F")); });
    return c;
}

// The kind is asked of `tipo` at each lookup and each description, never stored, so a change of
// kind in the window takes effect at once. What `tipo` captures must therefore outlive the
// descriptor.
CampoCodice cliFor(std::function<QString()> tipo)
{
    CampoCodice c;
    c.cerca = [tipo](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [tipo](clsRicerca &r, const QString &testo) {
                bool filtri = false;
                return r.F4CliFor(testo, parametri(), tipo(), &filtri);
            },
            fatto);
    };
    c.formatta = FormattaCodice6CifreTesto;
    c.descrivi = [tipo](const QString &k) -> std::optional<QString> {
        // Existence is tested first so that an unknown code gives no value, which differs from a
        // known party with a blank name.
        if (!EsisteCliFor(db(), k, tipo()))
            return std::nullopt;
        return GetRagioneSocialeCliFor(db(), k, tipo());
    };
    return c;
}

CampoCodice articolo(QLineEdit *descrizione, QLineEdit *descrizione2)
{
    CampoCodice c = collegato("frmAnagraficaArticoli", "txtDescrizioneArticolo", "txtCodiceArticolo");
    c.formatta = maiuscolo;
    // Unlike descrizioneDa, this returns both descriptions untrimmed, just as the row gives them.
    // The second goes straight into its box, and only when the row exists.
    c.descrivi = [descrizione2](const QString &k) -> std::optional<QString> {
        const auto r = RicercaChiave::leggi(db(),
                                            QStringLiteral("Anagrafica Articoli"),
                                            {k},
                                            {QStringLiteral("Descrizione Articolo"),
                                             QStringLiteral("Descrizione Articolo 2")});
        if (!r)
            return std::nullopt;
        if (descrizione2)
            descrizione2->setText(r->VT(1));
        return r->VT(0);
    };
    c.descrizione = descrizione;
    // The descriptor has room for one description box, so the second one needs its own clearing
    // function.
    if (descrizione2)
        c.svuota = [descrizione2] { descrizione2->clear(); };
    c.cerca = RicercaCodice([](const QString &t) { return OggettoRicerca().F4Articoli(t, parametri()); });
    return c;
}

CampoCodice linea(QLineEdit *descrizione)
{
    CampoCodice c = collegato("frmLineeProdotto", "txtDescrizione", "txtCodice");
    // Only the blanks around the code go: it is neither padded nor capitalised, so "ab" and "AB"
    // stay two different keys.
    c.formatta = [](const QString &t) { return t.trimmed(); };
    c.descrivi = descrizioneDa(QStringLiteral("Linee prodotti"), QStringLiteral("Descrizione linea"));
    c.descrizione = descrizione;
    c.cerca = RicercaCodice([](const QString &t) { return OggettoRicerca().F4Linee(t, parametri()); });
    return c;
}

CampoCodice listino(QLineEdit *descrizione)
{
    CampoCodice c;
    c.cifre = true;
    c.formatta = [](const QString &t) { return FormattaCodiceTesto(t, QStringLiteral("00")); };
    c.descrivi = [](const QString &k) -> std::optional<QString> {
        // The description comes from a separate function, so the row's existence is checked here
        // first; otherwise an unknown list could pass with an empty description.
        if (!RicercaChiave::esiste(db(), QStringLiteral("Anagrafica Listini"), {k}))
            return std::nullopt;
        return GetDescrizioneListino(db(), k).trimmed();
    };
    c.descrizione = descrizione;
    c.messaggio = QStringLiteral("CODICE LISTINO non in archivio.\n\nPremi [F4] per l'elenco dei listini caricati ...");
    c.cerca = RicercaCodice(
        [](const QString &t) { return OggettoRicerca().F4Listini(t, parametri(), QStringLiteral("L")); });
    return c;
}

} // namespace CampiCodice
