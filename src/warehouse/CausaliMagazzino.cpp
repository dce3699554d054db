/*
 * Turns typed text into movement reason codes, checks a reason before it is saved or deleted, and
 * tells the window which operator fields go together. Code shaping, the stock direction and the
 * open/lock rules are static functions of their arguments, so they need no database. The lookups
 * share one helper that tells a missing code from an empty description. The list print exists here
 * only as SQL text. Deletion is the strictest path: it goes through when every usage count has
 * been read and is zero.
 */
#include "warehouse/CausaliMagazzino.h"

#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "rules/CausaleMagazzino.h"
#include "rules/RegoleFatturaElettronica.h"

namespace {

// True for an empty text as well, so both callers test emptiness or length themselves. Only the
// ASCII digits pass; digits of other scripts do not.
bool soloCifre(const QString &t)
{
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A failed statement and a missing row both give nullopt, while a row whose column is NULL gives
// an empty text. Callers can therefore tell an unknown code from one without a description.
std::optional<QString> primoTesto(DatabaseAzienda &db, const QString &sql, const QVariantList &valori)
{
    Query q(db);
    if (!q.esegui(sql, valori) || !q.next())
        return std::nullopt;
    return q.valore(0).isNull() ? QString() : q.valore(0).toString();
}

} // namespace

CausaliMagazzino::CausaliMagazzino(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Causali di Magazzino"), QStringLiteral("Codice Causale"))
{}

QString CausaliMagazzino::formattaCodice(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty() || !soloCifre(t))
        return t;
    // The length test comes first because toLongLong returns 0 on overflow too: without it a very
    // long nonzero code would be taken for 0 and erased. Eighteen digits always fit in 64 bits.
    if (t.size() <= 18 && t.toLongLong() == 0)
        return {};
    // Short codes are padded and long ones keep their last three digits: "7" becomes "007" and
    // "12345" becomes "345". "1000" becomes "000", which codiceAccettabile then refuses.
    return t.size() >= 3 ? t.right(3) : QString(3 - t.size(), QLatin1Char('0')) + t;
}

bool CausaliMagazzino::codiceAccettabile(const QString &codice)
{
    return codice.size() == 3 && soloCifre(codice) && codice != QStringLiteral("000");
}

QString CausaliMagazzino::getOperativitaEsistenza(const QString &giacenzaIniziale,
                                                  const QString &carichi,
                                                  const QString &altriCarichi,
                                                  const QString &scarichi,
                                                  const QString &altriScarichi)
{
    // Only the five stock operators are filled in, each normalised first; the others keep their
    // defaults. The direction is then decided by TipoMovimentoOperatori, and a result other than
    // CARICO or SCARICO shows nothing.
    CausaleMagazzino c;
    c.operatori[CausaleMagazzino::GiacenzaIniziale] = CausaleMagazzino::normalizzaOperatore(giacenzaIniziale);
    c.operatori[CausaleMagazzino::Carichi] = CausaleMagazzino::normalizzaOperatore(carichi);
    c.operatori[CausaleMagazzino::AltriCarichi] = CausaleMagazzino::normalizzaOperatore(altriCarichi);
    c.operatori[CausaleMagazzino::Scarichi] = CausaleMagazzino::normalizzaOperatore(scarichi);
    c.operatori[CausaleMagazzino::AltriScarichi] = CausaleMagazzino::normalizzaOperatore(altriScarichi);
    const QString tipo = TipoMovimentoOperatori(c);
    if (tipo == QLatin1String("CARICO"))
        return QStringLiteral(" + Incremento");
    if (tipo == QLatin1String("SCARICO"))
        return QStringLiteral(" - Decremento");
    return {};
}

QString CausaliMagazzino::caratteriOperatore(int indiceOperatore)
{
    // This relies on the order of the enumeration: every position from DataUltimoAcquisto on gets
    // the short set, so an operator added after it would lose "+" and "-" as well.
    return indiceOperatore >= CausaleMagazzino::DataUltimoAcquisto ? QStringLiteral("=0") : QStringLiteral("+-=0");
}

// The rows are tried from the top and the first with a filled trigger answers alone. With both
// Carichi and Scarichi filled, the Carichi row wins and Scarichi is locked although it has text.
CausaliMagazzino::Abilitazioni CausaliMagazzino::razionalizza(const QStringList &operatori)
{
    using C = CausaleMagazzino;
    // A position beyond the end of the list counts as blank, so a shorter list is accepted; so
    // does a text of spaces only.
    const auto pieno = [&](int i) { return i < operatori.size() && !operatori.at(i).trimmed().isEmpty(); };
    const QList<int> tutti = [] {
        QList<int> t;
        for (int i = 0; i < C::NumeroOperatori; ++i)
            t << i;
        return t;
    }();
    // The rows of the rule, in the order they are tried.
    struct Regola
    {
        // One filled operator among these is enough to choose the row.
        QList<int> se;
        QList<int> abilita;
        QList<int> blocca;
    };
    // The groups of operators the rows open and lock.
    const QList<int> giacenza = {C::GiacenzaIniziale, C::ValoreGiacenzaIniziale};
    // This group, giacenza, acquisto and scarichiEImpegni do not overlap. An operator left out of
    // all four would not be locked by any row built from them.
    const QList<int> carichiEOrdini = {C::Carichi,
                                       C::AltriCarichi,
                                       C::ValoreCarichi,
                                       C::QtaFiscaleCarichi,
                                       C::ValoreFiscaleCarichi,
                                       C::Ordinato,
                                       C::ValoreOrdinato};
    const QList<int> acquisto = {C::DataUltimoAcquisto, C::UltimoCostoAcquisto};
    const QList<int> scarichiEImpegni
        = {C::Scarichi, C::AltriScarichi, C::ValoreScarichi, C::Impegnato, C::ValoreImpegnato, C::DataUltimaVendita};
    // Wider than its name: it also holds the initial stock and last purchase operators, so the
    // unload rows lock everything outside their own side.
    const QList<int> caricoEFiscale = giacenza + carichiEOrdini + acquisto;
    const QList<int> giacenzaEScarichi = giacenza + scarichiEImpegni;
    // Order matters. With Carichi and ValoreCarichi both filled, the Carichi row answers and locks
    // AltriCarichi; if the ValoreCarichi row came first, both quantities would stay open. No row
    // opens and locks the same operator, nor locks one of its own triggers. A row with an empty
    // middle list only locks.
    const QList<Regola> regole = {
        {giacenza, giacenza + acquisto, carichiEOrdini + scarichiEImpegni},
        {{C::Carichi}, {C::Carichi, C::ValoreCarichi}, giacenza + QList<int>{C::AltriCarichi} + scarichiEImpegni},
        {{C::AltriCarichi}, {C::AltriCarichi, C::ValoreCarichi}, giacenza + QList<int>{C::Carichi} + scarichiEImpegni},
        {{C::ValoreCarichi}, {C::Carichi, C::AltriCarichi}, giacenzaEScarichi},
        {{C::Scarichi}, {C::Scarichi, C::ValoreScarichi}, caricoEFiscale + QList<int>{C::AltriScarichi}},
        {{C::AltriScarichi},
         {C::AltriScarichi},
         caricoEFiscale + QList<int>{C::Scarichi, C::ValoreScarichi, C::DataUltimaVendita}},
        {{C::ValoreScarichi}, {C::ValoreScarichi, C::DataUltimaVendita}, caricoEFiscale + QList<int>{C::AltriScarichi}},
        {{C::QtaFiscaleCarichi, C::ValoreFiscaleCarichi}, {}, giacenzaEScarichi},
        {{C::Ordinato, C::ValoreOrdinato}, {}, giacenzaEScarichi},
        {{C::Impegnato, C::ValoreImpegnato}, {}, caricoEFiscale},
        {acquisto, {}, giacenzaEScarichi},
        {{C::DataUltimaVendita}, {}, caricoEFiscale + QList<int>{C::AltriScarichi}},
    };
    for (const Regola &r : regole)
        for (int i : r.se)
            if (pieno(i))
                return {r.abilita, r.blocca};
    // With no operator filled, everything opens again, which undoes the locks of an earlier
    // answer.
    return {tutti, {}};
}

QStringList CausaliMagazzino::tipiDDT()
{
    // The position in this list is the stored value: verificaObbligatori and sqlStampa both read 1
    // and 2 as the two DDT kinds, so the order must not change.
    return {QStringLiteral("Non è un DDT"),
            QStringLiteral("DDT da fatturare/Impegno"),
            QStringLiteral("DDT da non fatturare")};
}

QStringList CausaliMagazzino::tipiFattura()
{
    return TipiDocumentoFE(QString());
}

QStringList CausaliMagazzino::nomiStampeParametriche()
{
    // A failed read gives an empty list without any message.
    QStringList nomi;
    Query q(db());
    if (q.esegui(QStringLiteral("SELECT \"NomeStampa\" FROM \"Stampe parametriche elenco\" ORDER BY \"NomeStampa\""),
                 {}))
        while (q.next())
            nomi << q.testo(QStringLiteral("NomeStampa"));
    return nomi;
}

std::optional<QString> CausaliMagazzino::descrizione(const QString &codice)
{
    // The code is trimmed but not padded: "7" is not looked up as "007", so it must already have
    // gone through formattaCodice.
    return primoTesto(db(),
                      QStringLiteral("SELECT \"Descrizione Causale\" FROM \"Causali di Magazzino\" "
                                     "WHERE \"Codice Causale\" = ?"),
                      {codice.trimmed()});
}

std::optional<QString> CausaliMagazzino::descrizioneDeposito(const QString &codice)
{
    return primoTesto(db(),
                      QStringLiteral("SELECT \"descrizione\" FROM \"Depositi\" WHERE \"Deposito\" = ?"),
                      {codice.trimmed()});
}

std::optional<QString> CausaliMagazzino::descrizioneTrasporto(const QString &codice)
{
    return primoTesto(db(),
                      QStringLiteral("SELECT \"Descrizione\" FROM \"Spedizioni\" WHERE \"Tipo record\" = 'C' "
                                     "AND \"Codice\" = ?"),
                      {codice.trimmed()});
}

// Stops at the first failed check, so one message appears at a time and the returned field is the
// one it concerns. Campo::Nessuno means that all of them passed.
CausaliMagazzino::Campo CausaliMagazzino::verificaObbligatori(const Dati &d, const QString &titolo)
{
    const auto manca = [&](const QString &messaggio) {
        avvisi().beep();
        mostraAvviso(messaggio, titolo);
    };
    // Only blankness is tested here; the three-digit shape is the business of codiceAccettabile.
    if (d.codice.trimmed().isEmpty()) {
        manca(QStringLiteral("Il codice e' un campo obbligatorio."));
        return Campo::Codice;
    }
    if (d.descrizione.trimmed().isEmpty()) {
        manca(QStringLiteral("La descrizione e' un campo obbligatorio."));
        return Campo::Descrizione;
    }
    // Both DDT kinds need a transport causal; type 0 is no DDT and needs none.
    if ((d.tipoDDT == 1 || d.tipoDDT == 2) && d.causaleTrasporto.trimmed().isEmpty()) {
        manca(QStringLiteral("Campo obbligatorio."));
        return Campo::CausaleTrasporto;
    }
    // A reason yields either a DDT or an invoice. Type DDT 1 with type invoice 3 is refused, but
    // only once the transport causal is present, since that check comes first.
    if (d.tipoDDT > 0 && d.tipoFattura > 0) {
        manca(QStringLiteral("Conflitto fra l'impostazione del 'Tipo DDT' e del 'Tipo fattura'"));
        return Campo::TipoFattura;
    }
    return Campo::Nessuno;
}

QString CausaliMagazzino::sqlStampa()
{
    QString operatori;
    // The operator columns come from the shared list, each followed by a comma, so a fixed column
    // must still follow them in the SELECT.
    for (const QString &c : CausaleMagazzino::colonneOperatori())
        operatori += QStringLiteral("c.\"%1\", ").arg(c);
    // Anything but '1', NULL included, prints "No". The names go through fromUtf8 because some
    // contain accented letters.
    const auto siNo = [](const char *colonna, const char *alias) {
        return QStringLiteral("CASE WHEN c.\"%1\" = '1' THEN 'Si' ELSE 'No' END AS \"%2\", ")
            .arg(QString::fromUtf8(colonna), QString::fromUtf8(alias));
    };
    // The LEFT JOIN keeps reasons whose deposit is blank or not in the archive; an inner join
    // would drop them from the print.
    return QStringLiteral("SELECT c.\"Codice Causale\", c.\"Descrizione Causale\", "
                          "CASE c.\"controparte\" WHEN 'C' THEN 'Cliente' WHEN 'F' THEN 'Fornitore' "
                          "WHEN 'N' THEN 'Nessuna' ELSE '' END AS \"DesControparte\", "
                          "CASE c.\"Prezzo proposto\" WHEN 'N' THEN 'Nessuno' WHEN 'U' THEN 'Ultimo Costo Acq.' "
                          "WHEN 'P' THEN 'Prezzo di vendita' WHEN 'R' THEN 'Prezzo listino + ricar.' "
                          "WHEN 'S' THEN 'Costo standard' ELSE '' END AS \"DesValProposto\", "
                          "c.\"Deposito\", d.\"descrizione\" AS \"DesDeposito\", "
                          "CASE c.\"Tipo ddt\" WHEN 1 THEN 'DDT da fatt.' WHEN 2 THEN 'DDT da non fatt.' "
                          "ELSE 'No DDT' END AS \"TipoDDT\", ")
           + siNo("Dati Documenti Obbligatori", "DatiDocObb") + siNo("Quantità Obbligatoria", "QtàObb")
           + siNo("Valore Obbligatorio", "ValObb") + siNo("Genera Statistiche", "DesGenStat")
           + QStringLiteral("CASE WHEN c.\"Funzionamento\" = 'M' THEN 'No Memorizzaz.' ELSE 'Normale' END "
                            "AS \"DesFunzionamento\", "
                            "c.\"Serie Proposta\", c.\"Cod Causale Trasporto\", c.\"Des Causale Trasporto\", ")
           + operatori
           + QStringLiteral("c.\"Nome stampa parametrica\" FROM \"Causali di Magazzino\" c "
                            "LEFT JOIN \"Depositi\" d ON d.\"Deposito\" = c.\"Deposito\" "
                            "ORDER BY c.\"Codice Causale\"");
}

// Runs one count per place of use and refuses at the first that is not zero, so the message names
// only that place.
bool CausaliMagazzino::prima_di_eliminare(const QString &chiave)
{
    struct Uso
    {
        QString sql, dove, unita;
        // How many placeholders the statement has; the same key is bound to each.
        int parametri = 1;
    };
    // The reasons the company parameters propose to the documents and to production: deleting
    // one would leave those windows proposing a code that no longer exists.
    static const char *const proposte[] = {
        "Codice causale fatture",
        "Codice causale fatture diff",
        "Codice causale DDT",
        "Codice causale n/credito",
        "Codice causale ordini",
        "Codice causale impegni",
        "Codice causale Cambio Eserc Comag",
        "Codice causale carico produzione",
        "Codice causale scarico produzione",
        "Codice causale fatture acc",
        "Codice causale preventivi",
        "Codice causale impegno comp",
    };
    // One 0/1 term per parameter column. A NULL column falls to ELSE 0, so it cannot turn the
    // whole sum into NULL. A code proposed for both DDT and orders counts 2.
    QStringList casi;
    for (const char *c : proposte)
        casi << QStringLiteral("(CASE WHEN \"%1\" = ? THEN 1 ELSE 0 END)").arg(QLatin1String(c));
    // A linked reason counts only where "Movimento Collegato" is on. The last entry takes its
    // number of placeholders from the size of the column list, so a column added there extends the
    // SQL and the bound values together.
    const Uso usi[] = {
        {QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Causale Magazzino\" = ?"),
         QStringLiteral("nei movimenti di magazzino"),
         QStringLiteral("righe")},
        {QStringLiteral("SELECT COUNT(*) FROM \"Causali di Magazzino\" WHERE \"Causale Collegata\" = ? "
                        "AND \"Movimento Collegato\" <> 0"),
         QStringLiteral("come causale collegata di altre causali"),
         QStringLiteral("righe")},
        {QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM \"Tabella Azienda\"").arg(casi.join(QStringLiteral(" + "))),
         QStringLiteral("nei parametri azienda"),
         QStringLiteral("causali proposte"),
         int(std::size(proposte))},
    };
    for (const Uso &u : usi) {
        Query q(db());
        QVariantList valori;
        for (int i = 0; i < u.parametri; ++i)
            valori << chiave;
        // A count that cannot be read blocks the deletion, since the use of the code is then
        // unknown.
        if (!q.esegui(u.sql, valori) || !q.next()) {
            avvisi().beep();
            erroreNonGestito(db().ultimoErrore(), titoloErrori);
            return false;
        }
        const qint64 n = q.valore(0).toLongLong();
        if (n == 0)
            continue;
        avvisi().beep();
        // For code 007 with 12 movements it reads "La causale 007 è utilizzata nei movimenti di
        // magazzino (12 righe): non può essere cancellata."
        mostraAvviso(QStringLiteral("La causale %1 è utilizzata %2 (%3 %4): non può essere cancellata.")
                         .arg(chiave, u.dove)
                         .arg(n)
                         .arg(u.unita),
                     titoloErrori);
        return false;
    }
    return true;
}
