#include "items/PrezziArticolo.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheTabelle.h"

#include <QMap>

namespace {

Valuta numero(const QVariant &v)
{
    return v.isNull() ? Valuta{} : Valuta::daDouble(v.toDouble());
}

} // namespace

std::optional<QList<PrezziArticolo::Riga>> PrezziArticolo::carica(const QString &articolo, qint32 tokenFinestra)
{
    const QString k = articolo.trimmed();
    TransazioneAzienda tr(m_db);
    Query q(m_db);
    const QVariantList marca = ValoriMarca(tokenFinestra);
    QList<Riga> righe;
    bool ok = tr.valida()
              && q.esegui(QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"hWnd\" = ?, \"ClientName\" = ? WHERE "
                                         "\"Codice Articolo\" = ?"),
                          {marca.value(0), marca.value(1), k})
              && q.esegui(QStringLiteral("SELECT p.\"Numero Listino\", p.\"Descrizione Listino\", p.\"prezzo\", "
                                         "p.\"Sconto 1\", p.\"Sconto 2\", l.\"Codice Valuta\", v.\"Descrizione valuta\" "
                                         "FROM \"Prezzi Di Listino\" p "
                                         "LEFT JOIN \"Anagrafica Listini\" l ON l.\"Numero Listino\" = p.\"Numero Listino\" "
                                         "LEFT JOIN \"Valute\" v ON v.\"Codice Valuta\" = l.\"Codice Valuta\" "
                                         "WHERE p.\"Codice Articolo\" = ? ORDER BY p.\"Numero Listino\""),
                          {k});
    while (ok && q.next()) {
        Riga r;
        r.listino = q.valore(0).toString();
        r.descrizioneListino = q.valore(1).toString();
        r.prezzo = numero(q.valore(2));
        r.sconto1 = numero(q.valore(3));
        r.sconto2 = numero(q.valore(4));
        r.valuta = q.valore(5).toString().trimmed();
        r.descrizioneValuta = q.valore(6).toString().trimmed();
        righe.append(r);
    }
    if (!ok || !tr.commit()) {
        avvisi().messaggio(QStringLiteral("Errore non gestito.\r\n\r\nCodice: ") + QString::number(m_db.ultimoErrore().numero)
                               + QLatin1Char(' ') + m_db.ultimoErrore().descrizione,
                           titoloErrori,
                           Avvisi::Icona::Avviso);
        return std::nullopt;
    }
    return righe;
}

std::optional<PrezziArticolo::Listino> PrezziArticolo::listino(const QString &numero)
{
    const auto r = RicercaChiave::leggi(m_db, QStringLiteral("Anagrafica Listini"), {numero.trimmed()},
                                        {QStringLiteral("Descrizione Listino"), QStringLiteral("Codice Valuta")});
    if (!r)
        return std::nullopt;
    Listino l;
    l.descrizione = r->VT(0).trimmed();
    l.valuta = r->VT(1).trimmed();
    if (!l.valuta.isEmpty()) {
        const auto v = RicercaChiave::leggi(m_db, QStringLiteral("Valute"), {l.valuta}, {QStringLiteral("Descrizione valuta")});
        if (v)
            l.descrizioneValuta = v->VT(0).trimmed();
    }
    return l;
}

std::optional<bool> PrezziArticolo::variatiDaAltri(const QString &articolo, qint32 tokenFinestra)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"hWnd\", \"ClientName\" FROM \"Prezzi Di Listino\" WHERE "
                                 "\"Codice Articolo\" = ?"),
                  {articolo}))
        return std::nullopt;
    bool variati = false;
    while (q.next())
        variati = variati || RecordVariatoDaAltri(q.valore(1), q.valore(0), tokenFinestra);
    return variati;
}

PrezziArticolo::Esito PrezziArticolo::salva(const QString &articolo,
                                            const QString &descrizioneArticolo,
                                            const QList<Riga> &righe,
                                            qint32 tokenFinestra)
{
    const QString k = articolo.trimmed();
    const auto errore = [this] {
        avvisi().beep();
        MostraErroreArchivi(m_db.ultimoErrore(), titoloErrori);
        return Esito::Errore;
    };
    QMap<QString, Riga> perListino;
    for (const Riga &r : righe) {
        const QString n = r.listino.trimmed();
        bool cifre = false;
        if (n.toInt(&cifre) != 0 && cifre)
            perListino.insert(n, r);
    }
    QString gruppo, sottogruppo;
    if (const auto a = RicercaChiave::leggi(m_db,
                                            QStringLiteral("Anagrafica Articoli"),
                                            {k},
                                            {QStringLiteral("Codice Gruppo"), QStringLiteral("Codice Sottogruppo")})) {
        gruppo = a->VT(0);
        sottogruppo = a->VT(1);
    }
    const QVariantList marca = ValoriMarca(tokenFinestra);
    const QString perAggiornamento = m_db.dialetto().perAggiornamento();
    for (;;) {
        // The question comes first, with nothing locked: a "No" finds every row as it was. A
        // "Yes" claims the rows for this window, so that the write below does not ask again.
        const auto variati = variatiDaAltri(k, tokenFinestra);
        if (!variati)
            return errore();
        if (*variati) {
            if (ChiediSeNonSovrascrivere())
                return Esito::Rinunciato;
            TransazioneAzienda presa(m_db);
            if (!presa.valida()
                || !m_db.esegui(QStringLiteral(
                                    "UPDATE \"Prezzi Di Listino\" SET \"hWnd\" = ?, \"ClientName\" = ? WHERE "
                                    "\"Codice Articolo\" = ?"),
                                {marca.value(0), marca.value(1), k})
                || !presa.commit())
                return errore();
        }
        TransazioneAzienda tr(m_db);
        Query q(m_db);
        if (!tr.valida())
            return errore();
        // Where writers do not exclude each other for the whole transaction, the item and its
        // rows are held first: a save of the item window or of another prices window waits
        // here, or is waited for, and is then seen by the check below.
        if (!perAggiornamento.isEmpty()
            && (!q.esegui(QStringLiteral("SELECT 1 FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?")
                              + perAggiornamento,
                          {k})
                || !q.esegui(QStringLiteral("SELECT 1 FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = ?")
                                 + perAggiornamento,
                             {k})))
            return errore();
        // The stamps again, now that nothing else can write them until the commit: rows another
        // window saved since the question send the save back to it, with nothing written.
        const auto ancora = variatiDaAltri(k, tokenFinestra);
        if (!ancora)
            return errore();
        if (*ancora)
            continue;
        if (!q.esegui(QStringLiteral("DELETE FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = ?"), {k})
            || !q.prepara(
                QStringLiteral("INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", "
                               "\"Descrizione Listino\", \"prezzo\", \"Sconto 1\", \"Sconto 2\", \"Codice Gruppo\", "
                               "\"Codice Sottogruppo\", \"Descrizione Articolo\", \"hWnd\", \"ClientName\") VALUES "
                               "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            return errore();
        for (auto it = perListino.cbegin(); it != perListino.cend(); ++it) {
            const Riga &r = it.value();
            q.aggiungi(k)
                .aggiungi(it.key())
                .aggiungi(r.descrizioneListino.left(30))
                .aggiungi(r.prezzo.toDouble())
                .aggiungi(r.sconto1.toDouble())
                .aggiungi(r.sconto2.toDouble())
                .aggiungi(gruppo)
                .aggiungi(sottogruppo)
                .aggiungi(descrizioneArticolo)
                .aggiungi(marca.value(0))
                .aggiungi(marca.value(1));
            if (!q.esegui())
                return errore();
        }
        if (!tr.commit())
            return errore();
        return Esito::Salvato;
    }
}

QString PrezziArticolo::testoPrezzo(Valuta prezzo, const QString &valuta)
{
    const int decimali = valuta.trimmed().isEmpty() ? Sessione::corrente().azienda.DecimaliPrezziValutaConto
                                                    : GetDecimaliValuta(m_db, valuta.trimmed());
    return FormattaMaschera(prezzo, MascheraDecimali(qMax(0, decimali)));
}
