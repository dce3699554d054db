#include "production/AlberoDistinta.h"

#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "rules/MemoriaDistinte.h"

#include <QHash>
#include <QSet>

namespace {

constexpr int CodiciPerLetturaAlbero = 500;

QString segniAlbero(qsizetype n)
{
    return QStringList(n, QStringLiteral("?")).join(QLatin1Char(','));
}

struct ArticoloAlbero
{
    QString descrizione, descrizione2, unita;
    double costoStandard = 0, ultimoCosto = 0, importoFornitore = 0;
    QString fornitore;
};

} // namespace

Valuta NodoDistinta::valoreTotale() const
{
    // The children's quantities already carry this node's: their sum is its value in the bill.
    if (figli)
        return prezzoUnitario + Valuta::daDouble(quantita * costoLavorazione.toDouble());
    return Valuta::daDouble(quantita * (prezzoUnitario + costoLavorazione).toDouble());
}

bool AlberoDistinta::costruisci(const QString &codice, const QString &valorizzazione, const QString &scarico)
{
    m_nodi.clear();
    m_errore.clear();
    const QString radice = codice.trimmed();
    if (radice.isEmpty())
        return true;
    MemoriaDistinte memoria(m_db);
    if (!memoria.caricaChiusura({radice})) {
        m_errore = QStringLiteral("Lettura delle distinte basi: ") + m_db.ultimoErrore().descrizione;
        return false;
    }
    const DistintaLetta *d = memoria.distinta(radice);
    NodoDistinta nodoRadice;
    nodoRadice.codice = d ? d->codice.trimmed() : radice; // as stored
    nodoRadice.tipoComponente = d ? QStringLiteral("S") : QStringLiteral("C");
    nodoRadice.tipoValorizzazione = valorizzazione;
    nodoRadice.tipoScarico = scarico;
    nodoRadice.figli = d != nullptr;
    m_nodi << nodoRadice;

    // Depth first with an explicit stack of the bills open above the row read: no recursion,
    // and a bill met again on its own path is a cycle.
    struct Aperta
    {
        const DistintaLetta *distinta;
        qsizetype prossima;
        int nodo;
    };
    QList<Aperta> pila;
    QStringList percorso; // the open bills' codes, as stored
    QSet<QString> aperte;
    if (d) {
        pila << Aperta{d, 0, 0};
        percorso << radice;
        aperte.insert(MemoriaDistinte::chiave(radice));
    }
    bool riuscito = true;
    while (!pila.isEmpty() && riuscito) {
        Aperta &a = pila.last();
        if (a.prossima >= qMin<qsizetype>(a.distinta->righe.size(), MassimoRighe)) {
            aperte.remove(MemoriaDistinte::chiave(percorso.takeLast()));
            pila.removeLast();
            continue;
        }
        const RigaDistintaLetta &r = a.distinta->righe.at(a.prossima++);
        if (m_nodi.size() >= MassimoNodi) {
            m_errore = QStringLiteral("La distinta %1 supera %2 nodi.").arg(radice).arg(MassimoNodi);
            riuscito = false;
            break;
        }
        NodoDistinta n;
        n.padre = a.nodo;
        n.livello = int(pila.size());
        n.rigo = r.numero;
        n.codice = r.componente.trimmed();
        n.quantita = m_nodi.at(a.nodo).quantita * r.quantita;
        n.tipoValorizzazione = valorizzazione.isEmpty() ? r.tipoValorizzazione.value_or(QString()).trimmed()
                                                        : valorizzazione;
        n.tipoScarico = scarico.isEmpty() ? r.tipoScarico.value_or(QString()).trimmed() : scarico;
        const DistintaLetta *sotto = memoria.distinta(n.codice);
        n.tipoComponente = sotto ? QStringLiteral("S") : QStringLiteral("C");
        // "Solo articolo" leaves a semi-finished item closed.
        const bool apri = sotto && n.tipoScarico != QLatin1String("N");
        n.figli = apri;
        m_nodi << n;
        if (!apri)
            continue;
        const QString k = MemoriaDistinte::chiave(n.codice);
        if (aperte.contains(k)) {
            QStringList ciclo;
            for (qsizetype i = percorso.size() - 1; i >= 0; --i) {
                ciclo.prepend(percorso.at(i));
                if (MemoriaDistinte::chiave(percorso.at(i)) == k)
                    break;
            }
            ciclo << n.codice;
            m_errore = QStringLiteral("Ciclo nelle distinte basi: %1.").arg(ciclo.join(QStringLiteral(" > ")));
            m_nodi.last().figli = false;
            riuscito = false;
            break;
        }
        pila << Aperta{sotto, 0, int(m_nodi.size() - 1)};
        percorso << n.codice;
        aperte.insert(k);
    }
    if (!valuta() && riuscito) {
        m_errore = QStringLiteral("Lettura degli articoli: ") + m_db.ultimoErrore().descrizione;
        riuscito = false;
    }
    return riuscito;
}

bool AlberoDistinta::valuta()
{
    QStringList codici, medi, listati;
    QSet<QString> visti, vistiMedi, vistiListati;
    for (const NodoDistinta &n : std::as_const(m_nodi)) {
        const QString k = MemoriaDistinte::chiave(n.codice);
        if (!visti.contains(k)) {
            visti.insert(k);
            codici << n.codice;
        }
        const QString &t = n.tipoValorizzazione;
        if (t == QLatin1String("M") && !vistiMedi.contains(k)) {
            vistiMedi.insert(k);
            medi << n.codice;
        } else if (t != QLatin1String("S") && t != QLatin1String("U") && t != QLatin1String("F")
                   && !vistiListati.contains(k)) {
            vistiListati.insert(k);
            listati << n.codice;
        }
    }
    QHash<QString, ArticoloAlbero> articoli;
    QHash<QString, double> costiMedi;
    QHash<QString, QHash<QString, double>> prezzi;
    for (qsizetype i = 0; i < codici.size(); i += CodiciPerLetturaAlbero) {
        const QStringList parte = codici.mid(i, CodiciPerLetturaAlbero);
        Query q(m_db);
        if (!q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"Descrizione Articolo\", \"Descrizione Articolo "
                                     "2\", \"Unità di Misura\", \"Costo Standard\", \"Ultimo Costo Acquisto\", "
                                     "\"Codice Fornitore 1\", \"Importo Ultimo Acquisto 1\" FROM \"Anagrafica "
                                     "Articoli\" WHERE \"Codice Articolo\" IN (")
                          + segniAlbero(parte.size()) + QLatin1Char(')'),
                      QVariantList(parte.cbegin(), parte.cend())))
            return false;
        while (q.next()) {
            ArticoloAlbero a;
            a.descrizione = q.valore(1).toString();
            a.descrizione2 = q.valore(2).toString();
            a.unita = q.valore(3).toString();
            a.costoStandard = q.valore(4).toDouble();
            a.ultimoCosto = q.valore(5).toDouble();
            a.fornitore = q.valore(6).toString().trimmed();
            a.importoFornitore = q.valore(7).toDouble();
            articoli.insert(MemoriaDistinte::chiave(q.valore(0).toString()), a);
        }
    }
    // "M": the average cost of the item's first stock record.
    for (qsizetype i = 0; i < medi.size(); i += CodiciPerLetturaAlbero) {
        const QStringList parte = medi.mid(i, CodiciPerLetturaAlbero);
        Query q(m_db);
        if (!q.esegui(QStringLiteral("SELECT \"Codice Articolo\", COALESCE(\"Quantità Giacenza Iniziale\", 0) + "
                                     "COALESCE(\"Quantità Carichi\", 0) + COALESCE(\"Quantità altri Carichi\", 0), "
                                     "COALESCE(\"Valore Giacenza Iniziale\", 0) + COALESCE(\"Valore Carichi\", 0) "
                                     "FROM \"Contabile Articoli\" WHERE \"Codice Articolo\" IN (")
                          + segniAlbero(parte.size())
                          + QStringLiteral(") ORDER BY \"Codice Articolo\", \"Deposito\", \"Lotto\""),
                      QVariantList(parte.cbegin(), parte.cend())))
            return false;
        while (q.next()) {
            const QString k = MemoriaDistinte::chiave(q.valore(0).toString());
            if (costiMedi.contains(k))
                continue;
            const double quantita = q.valore(1).toDouble();
            costiMedi.insert(k, quantita > 0 ? q.valore(2).toDouble() / quantita : 0);
        }
    }
    for (qsizetype i = 0; i < listati.size(); i += CodiciPerLetturaAlbero) {
        const QStringList parte = listati.mid(i, CodiciPerLetturaAlbero);
        Query q(m_db);
        if (!q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"Numero Listino\", \"prezzo\" FROM \"Prezzi Di "
                                     "Listino\" WHERE \"Codice Articolo\" IN (")
                          + segniAlbero(parte.size()) + QLatin1Char(')'),
                      QVariantList(parte.cbegin(), parte.cend())))
            return false;
        while (q.next())
            prezzi[MemoriaDistinte::chiave(q.valore(0).toString())].insert(q.valore(1).toString().trimmed(),
                                                                           q.valore(2).toDouble());
    }

    for (NodoDistinta &n : m_nodi) {
        const QString k = MemoriaDistinte::chiave(n.codice);
        const auto a = articoli.constFind(k);
        if (a == articoli.cend()) {
            n.nonCodificato = true;
            n.descrizione = QStringLiteral("Articolo non codificato...");
            n.unita = QStringLiteral("NR");
            n.prezzoUnitario = Valuta();
            continue;
        }
        n.descrizione = a->descrizione;
        n.descrizione2 = a->descrizione2;
        n.unita = a->unita;
        const QString &t = n.tipoValorizzazione;
        double v = 0;
        if (t == QLatin1String("S"))
            v = a->costoStandard;
        else if (t == QLatin1String("U"))
            v = a->ultimoCosto;
        else if (t == QLatin1String("F"))
            v = a->fornitore.isEmpty() ? 0 : a->importoFornitore;
        else if (t == QLatin1String("M"))
            v = costiMedi.value(k);
        else
            v = prezzi.value(k).value(t);
        n.prezzoUnitario = Valuta::daDouble(v);
    }
    // Bottom up: the nodes come in pre-order, so every child follows its parent.
    QList<Valuta> somme(m_nodi.size());
    for (qsizetype i = m_nodi.size() - 1; i > 0; --i) {
        NodoDistinta &n = m_nodi[i];
        if (n.figli)
            n.prezzoUnitario = somme.at(i);
        somme[n.padre] += n.figli ? n.prezzoUnitario : Valuta::daDouble(n.quantita * n.prezzoUnitario.toDouble());
    }
    if (!m_nodi.isEmpty() && m_nodi.first().figli)
        m_nodi.first().prezzoUnitario = somme.first();
    return true;
}

QString AlberoDistinta::etichetta(const NodoDistinta &nodo)
{
    const QString d = nodo.descrizione;
    return nodo.codice + QStringLiteral(" - ") + (d.isEmpty() ? d : d.left(1).toUpper() + d.mid(1).toLower());
}

QList<QPair<QString, QString>> AlberoDistinta::proprieta(int nodo, int decimali) const
{
    if (nodo < 0 || nodo >= m_nodi.size())
        return {};
    const NodoDistinta &n = m_nodi.at(nodo);
    const QString maschera = MascheraDecimali(decimali);
    const auto importo = [&](Valuta v) { return FormattaMaschera(v, maschera); };
    return {{QStringLiteral("Livel. - Rigo"), QStringLiteral("%1 - %2").arg(n.livello).arg(n.rigo)},
            {QStringLiteral("Codice"), n.codice},
            {QStringLiteral("Descrizione"), n.descrizione},
            {QStringLiteral("Descrizione 2"), n.descrizione2},
            {QStringLiteral("U.M."), n.unita},
            {QStringLiteral("Quantità"), TestoNumero(n.quantita)},
            {QStringLiteral("Costo un. M.P."), importo(n.prezzoUnitario)},
            {QStringLiteral("Costo un.lavor."), importo(n.costoLavorazione)},
            {QStringLiteral("Valore unit."), importo(n.prezzoUnitario + n.costoLavorazione)},
            {QStringLiteral("Valore tot."), importo(n.valoreTotale())}};
}
