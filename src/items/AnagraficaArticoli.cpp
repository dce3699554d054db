#include "items/AnagraficaArticoli.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheTabelle.h"
#include "rules/PrezziListino.h"

#include <QDebug>
#include <QMap>
#include <QSqlRecord>

namespace {

const QString TabellaArticoli = QStringLiteral("Anagrafica Articoli");

double numeroDaTesto(const QString &t)
{
    return TestoInNumero(t.trimmed()).value_or(0.0);
}

} // namespace

AnagraficaArticoli::AnagraficaArticoli(DatabaseAzienda &db)
    : AnagraficaBase(db, TabellaArticoli, QStringLiteral("Codice Articolo"))
{}

QString AnagraficaArticoli::formattaCodice(const QString &testo)
{
    return testo.trimmed().toUpper();
}

bool AnagraficaArticoli::caratteriValidi(const QString &codice)
{
    return !codice.contains(QLatin1Char('\'')) && !codice.contains(QLatin1Char('%'));
}

std::optional<QVariantMap> AnagraficaArticoli::riga(const QString &sql, const QVariantList &valori)
{
    Query q(db());
    if (!q.esegui(sql, valori) || !q.next())
        return std::nullopt;
    QVariantMap m;
    const QSqlRecord r = q.qt().record();
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i), q.valore(i));
    return m;
}

AnagraficaArticoli::Predefiniti AnagraficaArticoli::predefiniti()
{
    Predefiniti p;
    Query q(db());
    if (!q.esegui(QStringLiteral("SELECT \"Unità di Misura prop\", \"Scaglione provvigioni prop\", \"Codice Iva Standard\", "
                                 "\"Contropartita costo\", \"Contropartita ricavo\", \"Lunghezza des estesa\", "
                                 "\"Ricarico Standard\" FROM \"Tabella Azienda\" LIMIT 1"),
                  {})
        || !q.next())
        return p;
    p.unita = q.valore(0).toString().trimmed();
    p.scaglione = q.valore(1).toString().trimmed().left(1);
    p.codiceIva = q.valore(2).toString().trimmed();
    p.contropartitaCosto = q.valore(3).toString().trimmed();
    p.contropartitaRicavo = q.valore(4).toString().trimmed();
    p.lunghezzaDesEstesa = int(NumNullToZero(q.valore(5)));
    p.ricarico = NumNullToZero(q.valore(6));
    return p;
}

QString AnagraficaArticoli::testoPrezzo(double prezzo, const QString &valuta)
{
    return FormattaNumero(prezzo, decimaliPrezzo(valuta));
}

int AnagraficaArticoli::decimaliPrezzo(const QString &valuta)
{
    const int decimali = valuta.trimmed().isEmpty() ? Sessione::corrente().azienda.DecimaliPrezziValutaConto
                                                    : GetDecimaliValuta(db(), valuta.trimmed());
    return qMax(0, decimali);
}

std::optional<AnagraficaArticoli::Prezzo> AnagraficaArticoli::listino(const QString &numero)
{
    if (!EsisteListino(db(), numero))
        return std::nullopt;
    Prezzo p;
    p.listino = numero.trimmed();
    p.descrizioneListino = GetDescrizioneListino(db(), numero).trimmed();
    p.valuta = GetValutaListino(db(), numero).trimmed();
    p.descrizioneValuta = p.valuta.isEmpty() ? QString() : GetDescrizioneValuta(db(), p.valuta).trimmed();
    return p;
}

QList<AnagraficaArticoli::Prezzo> AnagraficaArticoli::prezzi(const QString &codice, std::optional<qint32> tokenFinestra)
{
    QList<Prezzo> l;
    // Stamped and read in one transaction: the rows read are the rows stamped.
    std::optional<TransazioneAzienda> tr;
    if (tokenFinestra) {
        tr.emplace(db());
        if (!tr->valida() || !marcaPrezzi(codice.trimmed(), *tokenFinestra))
            return l;
    }
    Query q(db());
    // The list's currency comes from the list itself: a price of a list since removed is
    // shown (and written back) with no currency.
    if (!q.esegui(QStringLiteral("SELECT p.\"Numero Listino\", p.\"Descrizione Listino\", p.\"prezzo\", p.\"Sconto 1\", "
                                 "p.\"Sconto 2\", l.\"Codice Valuta\", v.\"Descrizione valuta\" "
                                 "FROM \"Prezzi Di Listino\" p "
                                 "LEFT JOIN \"Anagrafica Listini\" l ON l.\"Numero Listino\" = p.\"Numero Listino\" "
                                 "LEFT JOIN \"Valute\" v ON v.\"Codice Valuta\" = l.\"Codice Valuta\" "
                                 "WHERE p.\"Codice Articolo\" = ? ORDER BY p.\"Numero Listino\""),
                  {codice.trimmed()}))
        return l;
    while (q.next()) {
        Prezzo p;
        p.listino = q.valore(0).toString();
        p.descrizioneListino = q.valore(1).toString();
        p.valuta = q.valore(5).toString().trimmed();
        p.descrizioneValuta = q.valore(6).toString().trimmed();
        p.prezzo = testoPrezzo(NumNullToZero(q.valore(2)), p.valuta);
        p.sconto1 = FormattaNumero(NumNullToZero(q.valore(3)), 2);
        p.sconto2 = FormattaNumero(NumNullToZero(q.valore(4)), 2);
        l.append(p);
    }
    q.qt().finish();
    if (tr && !tr->commit())
        return {};
    return l;
}

bool AnagraficaArticoli::marcaPrezzi(const QString &codice, qint32 token)
{
    const QVariantList marca = ValoriMarca(token);
    return db().esegui(QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"hWnd\" = ?, \"ClientName\" = ? WHERE "
                                      "\"Codice Articolo\" = ?"),
                       {marca.value(0), marca.value(1), codice});
}

std::optional<bool> AnagraficaArticoli::prezziVariatiDaAltri(const QString &codice, qint32 token)
{
    Query q(db());
    if (!q.esegui(QStringLiteral("SELECT \"hWnd\", \"ClientName\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = ?"),
                  {codice}))
        return std::nullopt;
    bool variati = false;
    while (q.next())
        variati = variati || RecordVariatoDaAltri(q.valore(1), q.valore(0), token);
    return variati;
}

QList<AnagraficaArticoli::Lingua> AnagraficaArticoli::lingue(const QString &codice)
{
    QList<Lingua> l(NumeroLingue);
    Query q(db());
    if (!q.esegui(QStringLiteral("SELECT \"Progressivo\", \"Descrizione1\", \"Descrizione2\" FROM \"Descrizioni Lingua "
                                 "Articoli\" WHERE \"Codice Articolo\" = ?"),
                  {codice.trimmed()}))
        return l;
    while (q.next()) {
        const int i = q.valore(0).toInt();
        if (i >= 1 && i <= NumeroLingue)
            l[i - 1] = {q.valore(1).toString(), q.valore(2).toString()};
    }
    return l;
}

AnagraficaBase::Esito AnagraficaArticoli::salvaArticolo(const QString &codice,
                                                        const QVariantMap &valori,
                                                        const QList<Prezzo> &prezzi,
                                                        const QList<Lingua> &lingue,
                                                        qint32 tokenFinestra)
{
    const QString k = codice.trimmed();
    const ChiaveRecord record{tabella(), {colonnaChiave()}, {k}};
    const auto errore = [this] {
        avvisi().cursoreAttesa(false);
        erroreNonGestito(db().ultimoErrore(), titoloErrori);
        return Esito::Errore;
    };
    for (;;) {
        // The question comes first, with nothing locked: a "No" finds every row as it was. A
        // "Yes" claims the item and its prices for this window, so that the save below does
        // not ask again.
        const auto letta = LeggiMarca(db(), record);
        const auto prezziVariati = letta ? prezziVariatiDaAltri(k, tokenFinestra) : std::nullopt;
        if (!letta || !prezziVariati)
            return errore();
        if ((letta->esiste && RecordVariatoDaAltri(*letta, tokenFinestra)) || *prezziVariati) {
            if (ChiediSeNonSovrascrivere())
                return Esito::Rinunciato;
            TransazioneAzienda marca(db());
            if (!marca.valida() || (letta->esiste && !MarcaRecord(db(), record, tokenFinestra))
                || !marcaPrezzi(k, tokenFinestra) || !marca.commit())
                return errore();
        }
        TransazioneAzienda tr(db());
        if (!tr.valida())
            return errore();
        const Esito e = salva(k, valori, tokenFinestra);
        if (e != Esito::Salvato)
            return e;
        // The prices are checked again once the item row is written (and held until the end):
        // rows another window saved since the question send the save back to it, with nothing
        // written.
        const auto ancora = prezziVariatiDaAltri(k, tokenFinestra);
        if (!ancora)
            return errore();
        if (*ancora)
            continue;
        if (!scriviPrezzi(k, valori, prezzi, tokenFinestra) || !scriviLingue(k, lingue) || !tr.commit()) {
            qWarning() << "item save:" << db().ultimoErrore().descrizione;
            return errore();
        }
        (void) ScriviRiferimento(db(), QStringLiteral("Ultimo articolo salvato"), k);
        return Esito::Salvato;
    }
}

bool AnagraficaArticoli::scriviPrezzi(const QString &codice, const QVariantMap &valori, const QList<Prezzo> &prezzi, qint32 token)
{
    if (!db().esegui(QStringLiteral("DELETE FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = ?"), {codice}))
        return false;
    // A list the grid holds twice is written once, with its last row.
    QMap<QString, Prezzo> perListino;
    for (const Prezzo &p : prezzi) {
        const QString n = p.listino.trimmed();
        bool numero = false;
        const int v = n.toInt(&numero);
        if (numero && v != 0)
            perListino.insert(n, p);
    }
    const QVariant gruppo = valori.value(QStringLiteral("Codice Gruppo")).toString();
    const QVariant sottogruppo = valori.value(QStringLiteral("Codice Sottogruppo")).toString();
    const QVariant descrizione = valori.value(QStringLiteral("Descrizione Articolo")).toString();
    Query q(db());
    if (!q.prepara(QStringLiteral("INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", "
                                  "\"Descrizione Listino\", \"prezzo\", \"Sconto 1\", \"Sconto 2\", \"Codice Gruppo\", "
                                  "\"Codice Sottogruppo\", \"Descrizione Articolo\", \"hWnd\", \"ClientName\") "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        return false;
    // Written with this window's stamp: the window goes on holding them.
    const QVariantList marca = ValoriMarca(token);
    for (auto it = perListino.cbegin(); it != perListino.cend(); ++it) {
        const Prezzo &p = it.value();
        q.aggiungi(codice)
            .aggiungi(it.key())
            .aggiungi(p.descrizioneListino.left(30))
            .aggiungi(numeroDaTesto(p.prezzo))
            .aggiungi(numeroDaTesto(p.sconto1))
            .aggiungi(numeroDaTesto(p.sconto2))
            .aggiungi(gruppo)
            .aggiungi(sottogruppo)
            .aggiungi(descrizione)
            .aggiungi(marca.value(0))
            .aggiungi(marca.value(1));
        if (!q.esegui())
            return false;
    }
    return true;
}

bool AnagraficaArticoli::scriviLingue(const QString &codice, const QList<Lingua> &lingue)
{
    // Every row of the item goes, whatever its number: nine rows are written back.
    if (!db().esegui(QStringLiteral("DELETE FROM \"Descrizioni Lingua Articoli\" WHERE \"Codice Articolo\" = ?"), {codice}))
        return false;
    Query q(db());
    if (!q.prepara(QStringLiteral("INSERT INTO \"Descrizioni Lingua Articoli\" (\"Codice Articolo\", \"Progressivo\", "
                                  "\"Descrizione1\", \"Descrizione2\") VALUES (?, ?, ?, ?)")))
        return false;
    for (int i = 0; i < NumeroLingue; ++i) {
        const Lingua l = i < lingue.size() ? lingue.at(i) : Lingua{};
        q.aggiungi(codice).aggiungi(i + 1).aggiungi(l.descrizione1).aggiungi(l.descrizione2);
        if (!q.esegui())
            return false;
    }
    return true;
}

bool AnagraficaArticoli::elimina(const QString &codice)
{
    const QString k = codice.trimmed();
    TransazioneAzienda tr(db());
    return db().esegui(QStringLiteral("DELETE FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = ?"), {k})
           && db().esegui(QStringLiteral("DELETE FROM \"Codici Aggiuntivi\" WHERE \"Codice Articolo\" = ?"), {k})
           && db().esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?"), {k})
           && tr.commit();
}

std::optional<QString> AnagraficaArticoli::descrizioneGruppo(const QString &gruppo)
{
    return descrizioneSottogruppo(gruppo, QStringLiteral(" "));
}

std::optional<QString> AnagraficaArticoli::descrizioneSottogruppo(const QString &gruppo, const QString &sottogruppo)
{
    // The group's own row has the subgroup " ": it is sought as it is stored.
    const QString s = sottogruppo.trimmed().isEmpty() ? QStringLiteral(" ") : sottogruppo.trimmed();
    const auto r = riga(QStringLiteral("SELECT \"Descrizione\" FROM \"Gruppi Merceologici\" WHERE \"Codice Gruppo\" = ? "
                                       "AND \"Codice Sottogruppo\" = ?"),
                        {gruppo.trimmed(), s});
    if (!r)
        return std::nullopt;
    return r->first().toString().trimmed();
}

std::optional<QString> AnagraficaArticoli::descrizioneLinea(const QString &linea)
{
    const auto r = riga(QStringLiteral("SELECT \"Descrizione linea\" FROM \"Linee prodotti\" WHERE \"Codice linea\" = ?"),
                        {linea.trimmed()});
    if (!r)
        return std::nullopt;
    return r->first().toString().trimmed();
}

std::optional<QString> AnagraficaArticoli::ragioneSocialeFornitore(const QString &fornitore)
{
    const auto r = riga(QStringLiteral("SELECT \"Ragione Sociale\" FROM \"Anagrafica Fornitori\" WHERE \"Codice Cliente\" "
                                       "= ?"),
                        {fornitore.trimmed()});
    if (!r)
        return std::nullopt;
    return r->first().toString().trimmed();
}

std::optional<std::pair<QString, QString>> AnagraficaArticoli::descrizioniArticolo(const QString &codice)
{
    Query q(db());
    if (!q.esegui(QStringLiteral("SELECT \"Descrizione Articolo\", \"Descrizione Articolo 2\" FROM \"Anagrafica "
                                 "Articoli\" WHERE \"Codice Articolo\" = ?"),
                  {codice.trimmed()})
        || !q.next())
        return std::nullopt;
    return std::pair{q.valore(0).toString(), q.valore(1).toString()};
}

std::optional<std::pair<QString, double>> AnagraficaArticoli::codiceIva(const QString &codice)
{
    Query q(db());
    if (!q.esegui(QStringLiteral("SELECT \"Descrizione Iva\", \"Aliquota\" FROM \"Codici Iva\" WHERE \"Codice IVA\" = ?"),
                  {codice.trimmed()})
        || !q.next())
        return std::nullopt;
    return std::pair{q.valore(0).toString().trimmed(), NumNullToZero(q.valore(1))};
}

bool AnagraficaArticoli::duplica(const QString &origine, const QString &destinazione)
{
    return DuplicaArticolo(db(), origine.trimmed(), destinazione.trimmed(), true);
}
