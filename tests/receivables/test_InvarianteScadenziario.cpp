#include "ProvaScadenze.h"

#include "core/Formattazione.h"
#include "receivables/EstrattoConto.h"
#include "receivables/StampaScadenzario.h"
#include "receivables/clsDistinteEffetti.h"

#include <map>
#include <random>
#include <set>

// A register built by the manager's own commands (new instalments, payments, unpaid outcomes
// with their replacements, merges, renamed instalments), some flags left Null as older archives
// hold them, against a model of the same steps kept by the test: every reader of the register
// counts each debt once.

namespace {

constexpr qint32 Token = 4711;

// What the test knows of each instalment, apart from the database.
struct Modello
{
    qint32 numero = 0;
    QString codice, tipoEffetto, ragioneSociale;
    qint64 documento = 0;
    Valuta importoDocumento, importo, pagato;
    int flag = 0; // 0, 1 or 2; a Null flag is kept as 0
    bool insoluto = false;
    qint32 numeroInsoluto = 0;
};

class InvarianteScadenziarioTest : public ProvaScadenze
{
protected:
    RegistroScadenze reg{db};
    std::map<qint32, Modello> m;

    void nuova(const QString &codice,
               const QString &tipoEffetto,
               qint64 documento,
               Valuta totale,
               Valuta importo,
               int k,
               qint32 *numero = nullptr)
    {
        Scadenza s = scadenza(0, tipoEffetto, importo, {}, codice, QDate(2031, 1, 31).addDays(30 * k));
        s.tipo = QStringLiteral("CL");
        s.numero = reg.prendiNumero(Token);
        ASSERT_GT(s.numero, 0);
        s.numeroDocumento = documento;
        s.dataDocumento = QDate(2030, 1, 1).addDays(int(documento));
        s.importoDocumento = totale;
        s.ragioneSociale = codice == QLatin1String("000001") ? QStringLiteral("Rossi Srl")
                                                             : QStringLiteral("Bianchi d'Italia Spa");
        ASSERT_EQ(reg.salva(s, true, Token), RegistroScadenze::Esito::Salvato);
        m[s.numero] = {s.numero, codice, tipoEffetto, s.ragioneSociale, documento, totale, importo, {}, 0, false, 0};
        if (numero)
            *numero = s.numero;
    }

    bool sostituita(qint32 n) const
    {
        for (const auto &[k, r] : m)
            if (r.insoluto && r.numeroInsoluto == n)
                return true;
        return false;
    }

    Valuta residuo(const QString &codice) const
    {
        Valuta t;
        for (const auto &[k, r] : m)
            if (r.flag != 2 && (codice.isEmpty() || r.codice == codice))
                t += r.importo - r.pagato;
        return t;
    }
};

TEST_P(InvarianteScadenziarioTest, OgniDebitoUnaVolta)
{
    std::mt19937 caso(20261219);
    const auto fra = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(caso); };
    const QStringList clienti{QStringLiteral("000001"), QStringLiteral("000002")};
    const QStringList tipi{QStringLiteral("RB"), QStringLiteral("RB"), QStringLiteral("RD"), QStringLiteral("BO")};
    for (qint64 doc = 1; doc <= 24; ++doc) {
        const QString codice = clienti.at(fra(0, 1));
        const QString tipo = tipi.at(fra(0, 3));
        const int rate = fra(1, 3);
        QList<Valuta> importi;
        Valuta totale;
        for (int k = 0; k < rate; ++k) {
            // Amounts with four decimals, as a split of a document total can leave them.
            const Valuta v = Valuta::daGrezzo(qint64(fra(1, 500000)) * 10 + fra(0, 9));
            importi << (tipo == QLatin1String("RD") && doc % 7 == 0 ? -v : v);
            totale += importi.last();
        }
        for (int k = 0; k < rate; ++k)
            ASSERT_NO_FATAL_FAILURE(nuova(codice, tipo, doc, totale, importi.at(k), k));
    }

    for (int passo = 0; passo < 45; ++passo) {
        std::vector<qint32> numeri;
        for (const auto &[k, r] : m)
            numeri.push_back(k);
        const qint32 n = numeri.at(size_t(fra(0, int(numeri.size()) - 1)));
        Modello &r = m[n];
        switch (fra(0, 3)) {
        case 0: { // "Paga", a toggle
            if (r.flag == 2 || sostituita(n))
                break;
            QList<RegistroScadenze::Cambio> cambi;
            ASSERT_TRUE(reg.paga({n}, QDate(2030, 6, 1), cambi));
            r.pagato = r.pagato.zero() ? r.importo : Valuta();
            break;
        }
        case 1: { // the unpaid outcome of a bank receipt, replaced
            if (r.flag == 2 || r.tipoEffetto != QLatin1String("RB") || sostituita(n) || !r.pagato.zero())
                break;
            auto s = reg.leggi(n);
            ASSERT_TRUE(s);
            s->numero = reg.prendiNumero(Token);
            s->importoPagato = {};
            s->insoluto = true;
            s->numeroInsoluto = n;
            s->flagUnificata = 0;
            s->note = QStringLiteral("Gener.da eff. n. %1 insoluto.").arg(n);
            s->dataScadenza = s->dataScadenza.addDays(60);
            ASSERT_EQ(reg.salva(*s, true, Token, n), RegistroScadenze::Esito::Salvato);
            Modello nuovo = r;
            nuovo.numero = s->numero;
            nuovo.pagato = {};
            nuovo.flag = 0;
            nuovo.insoluto = true;
            nuovo.numeroInsoluto = n;
            r.pagato = r.importo;
            m[nuovo.numero] = nuovo;
            break;
        }
        case 2: { // a merge with another open instalment of the same customer and kind
            qint32 altra = 0;
            for (const auto &[k, x] : m)
                if (k != n && x.codice == r.codice && x.tipoEffetto == r.tipoEffetto && x.flag != 2
                    && x.importo != x.pagato)
                    altra = k;
            QString tipo;
            QDate ultima;
            if (altra == 0 || !reg.verificaUnificazione({n, altra}, tipo, ultima).isEmpty())
                break;
            Scadenza unificata;
            QList<RegistroScadenze::Cambio> cambi;
            ASSERT_TRUE(reg.unifica({n, altra}, tipo, QDate(2032, 3, 31), Token, unificata, cambi));
            Modello u = r;
            u.numero = unificata.numero;
            u.importo = (r.importo - r.pagato) + (m[altra].importo - m[altra].pagato);
            u.pagato = {};
            u.flag = 1;
            u.insoluto = false;
            u.numeroInsoluto = 0;
            u.tipoEffetto = tipo;
            r.flag = 2;
            m[altra].flag = 2;
            m[u.numero] = u;
            break;
        }
        default: { // renamed in the instalment window, a later one with another document total
            auto s = reg.caricaPerVariazione(n, Token);
            ASSERT_TRUE(s);
            s->ragioneSociale = QStringLiteral("Nome cambiato %1").arg(n);
            r.ragioneSociale = s->ragioneSociale;
            bool prima = true;
            for (const auto &[k, x] : m)
                if (k < n && x.documento == r.documento && x.codice == r.codice)
                    prima = false;
            if (!prima) {
                s->importoDocumento += euro(1);
                r.importoDocumento = s->importoDocumento;
            }
            ASSERT_EQ(reg.salva(*s, false, Token), RegistroScadenze::Esito::Salvato);
            break;
        }
        }
    }
    // Rows brought over from older archives carry no merge flag.
    int nulli = 0;
    for (const auto &[k, r] : m)
        if (r.flag == 0 && k % 3 == 0) {
            ASSERT_TRUE(Query(db).esegui(
                QStringLiteral(
                    "UPDATE \"Scadenziario\" SET \"Flag Unificata\" = NULL WHERE \"Numero Progressivo\" = ?"),
                {k}));
            ++nulli;
        }
    ASSERT_GT(nulli, 3);
    int assorbite = 0, insolute = 0;
    for (const auto &[k, r] : m) {
        assorbite += r.flag == 2;
        insolute += r.insoluto;
    }
    ASSERT_GT(assorbite, 0);
    ASSERT_GT(insolute, 0);

    for (const QString &codice : clienti) {
        SCOPED_TRACE(codice.toStdString());
        EXPECT_EQ(GetResiduoScadenzeCliFor(db, codice, QStringLiteral("C")), residuo(codice));

        // The risk: the open residuals, and the receipts collected before their due date unless
        // an unpaid outcome closed them (every due date lies ahead).
        Valuta sbf;
        for (const auto &[k, r] : m)
            if (r.codice == codice && r.flag != 2 && r.tipoEffetto == QLatin1String("RB") && r.pagato > Valuta()
                && !sostituita(k))
                sbf += r.pagato;
        EXPECT_EQ(CalcolaRischioCliente(db, codice, QStringLiteral("C")), residuo(codice) + sbf);
        ASSERT_TRUE(CaricaDettaglioRischioCliente(db, QStringLiteral("PC01"), codice));
        Query q(db);
        ASSERT_TRUE(
            q.esegui(QStringLiteral(
                         "SELECT \"Totale\" FROM \"Elaborazione rischio cliente\" WHERE \"ClientName\" = 'PC01'"),
                     {}));
        double dettaglio = 0;
        while (q.next())
            dettaglio += q.valore(0).toDouble();
        EXPECT_EQ(Valuta::daDouble(dettaglio), residuo(codice) + sbf);

        // The statement: one item per document, its total and name those of its first instalment.
        std::map<qint64, Valuta> documenti;
        Valuta pagato;
        for (const auto &[k, r] : m) {
            if (r.codice != codice)
                continue;
            documenti.emplace(r.documento, r.importoDocumento); // the lowest number comes first
            if (r.flag != 2)
                pagato += r.pagato - (r.insoluto ? r.importo : Valuta());
        }
        Valuta totaleAtteso;
        for (const auto &[d, v] : documenti)
            totaleAtteso += v;
        EstrattoConto e(db);
        SelezioneEstrattoConto sel;
        sel.codice = codice;
        sel.soloAperte = false;
        Valuta totale, saldo;
        bool trovati = false;
        ASSERT_TRUE(e.elabora(QStringLiteral("PC01"), sel, totale, saldo, trovati));
        EXPECT_EQ(totale, totaleAtteso);
        EXPECT_EQ(saldo, totaleAtteso - pagato);
        QList<RigaEstrattoConto> righe;
        ASSERT_TRUE(e.righe(QStringLiteral("PC01"), righe));
        int partite = 0;
        for (const auto &r : std::as_const(righe))
            partite += r.descrizione.startsWith(QLatin1String(" Partita n. "));
        EXPECT_EQ(partite, int(documenti.size()));
    }

    // The manager's totals and the register print over every party.
    {
        QList<RigaScadenziario> righe;
        ASSERT_TRUE(reg.elenco({}, righe));
        TotaliScadenziario t;
        for (const auto &x : std::as_const(righe))
            t.aggiorna(QLatin1Char('+'), x.voce(), QDate(2030, 1, 1));
        EXPECT_EQ(t.attive + t.passive, residuo({}));
        SelezioneScadenzario s;
        const IstruzioneReport istr = StampaScadenzario::istruzione(s, QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
        Query q(db);
        ASSERT_TRUE(q.esegui(istr.sql, istr.valori));
        double stampato = 0;
        while (q.next())
            stampato += q.valore(QStringLiteral("Residuo")).toDouble();
        // Each row as printed, to the cents.
        Valuta righeStampate;
        for (const auto &[k, r] : m)
            if (r.flag != 2)
                righeStampate += ArrotondaValuta(r.importo - r.pagato, 2);
        EXPECT_EQ(Valuta::daDouble(stampato), righeStampate);
    }

    // What a bank list may still take: owed, neither absorbed nor closed by an unpaid outcome.
    {
        std::set<qint32> attesi;
        Valuta totaleAtteso;
        for (const auto &[k, r] : m)
            if (r.tipoEffetto == QLatin1String("RB") && r.importo > Valuta() && r.importo > r.pagato && r.flag != 2
                && !sostituita(k)) {
                attesi.insert(k);
                totaleAtteso += r.importo;
            }
        ASSERT_FALSE(attesi.empty());
        clsDistinteEffetti d(db);
        std::set<qint32> offerti;
        for (const RigaDistinta &r : d.LocalizzaEffettiDaEmettere(QStringLiteral("RB"), QDate(2099, 12, 31))) {
            offerti.insert(r.numeroProgressivo);
            EXPECT_EQ(r.pagato, m[r.numeroProgressivo].pagato);
        }
        EXPECT_EQ(offerti, attesi);
        EXPECT_EQ(d.GetResiduiTipoEffetto(QStringLiteral("RB")), totaleAtteso);
    }
}

// The register of the report: customer 000002's receipt 4 of 915.00 came back unpaid, closed,
// and replaced by receipt 12 still open; receipt 3 of 915.00 was paid with "Paga"; invoice 20
// has two instalments, the second renamed and carrying another document total.
TEST_P(InvarianteScadenziarioTest, CasiDelRegistro)
{
    const QString codice = QStringLiteral("000002");
    qint32 pagata = 0, insoluta = 0, rata2 = 0;
    ASSERT_NO_FATAL_FAILURE(nuova(codice, QStringLiteral("RB"), 3, euro(915), euro(915), 0, &pagata));
    ASSERT_NO_FATAL_FAILURE(nuova(codice, QStringLiteral("RB"), 4, euro(915), euro(915), 1, &insoluta));
    ASSERT_NO_FATAL_FAILURE(nuova(codice, QStringLiteral("RD"), 20, euro(600), euro(400), 0));
    ASSERT_NO_FATAL_FAILURE(nuova(codice, QStringLiteral("RD"), 20, euro(600), euro(200), 1, &rata2));
    QList<RegistroScadenze::Cambio> cambi;
    ASSERT_TRUE(reg.paga({pagata}, QDate(2030, 6, 1), cambi));
    auto s = reg.leggi(insoluta);
    ASSERT_TRUE(s);
    s->numero = reg.prendiNumero(Token);
    s->insoluto = true;
    s->numeroInsoluto = insoluta;
    s->dataScadenza = QDate(2031, 6, 30);
    ASSERT_EQ(reg.salva(*s, true, Token, insoluta), RegistroScadenze::Esito::Salvato);
    auto seconda = reg.caricaPerVariazione(rata2, Token);
    ASSERT_TRUE(seconda);
    seconda->ragioneSociale = QStringLiteral("Bianchi Spa");
    seconda->importoDocumento = euro(650);
    ASSERT_EQ(reg.salva(*seconda, false, Token), RegistroScadenze::Esito::Salvato);
    ASSERT_TRUE(Query(db).esegui(QStringLiteral("UPDATE \"Scadenziario\" SET \"Flag Unificata\" = NULL"), {}));

    // Open: the replacement 915.00 and invoice 20's 600.00; collected before the due date: the
    // paid receipt 915.00. The unpaid receipt, closed, counts no more.
    EXPECT_EQ(CalcolaRischioCliente(db, codice, QStringLiteral("C")), euro(915 + 600 + 915));
    EXPECT_EQ(GetResiduoScadenzeCliFor(db, codice, QStringLiteral("C")), euro(915 + 600));
    clsDistinteEffetti d(db);
    const QList<RigaDistinta> offerti = d.LocalizzaEffettiDaEmettere(QStringLiteral("RB"), QDate(2099, 12, 31));
    ASSERT_EQ(offerti.size(), 1);
    EXPECT_EQ(offerti.at(0).numeroProgressivo, s->numero);
    EXPECT_EQ(d.GetResiduiTipoEffetto(QStringLiteral("RB")), euro(915));

    EstrattoConto e(db);
    SelezioneEstrattoConto sel;
    sel.codice = codice;
    sel.soloAperte = false;
    Valuta totale, saldo;
    bool trovati = false;
    ASSERT_TRUE(e.elabora(QStringLiteral("PC01"), sel, totale, saldo, trovati));
    // 915 + 915 + 600 of documents; 915 paid; the unpaid one closed (915) and owed again (915).
    EXPECT_EQ(totale, euro(915 + 915 + 600));
    EXPECT_EQ(saldo, euro(915 + 600));
    QList<RigaEstrattoConto> righe;
    ASSERT_TRUE(e.righe(QStringLiteral("PC01"), righe));
    QStringList documenti;
    for (const auto &r : std::as_const(righe))
        if (r.descrizione.startsWith(QLatin1String("    Fattura")))
            documenti << r.numero + QLatin1Char(' ') + r.importo;
    EXPECT_EQ(documenti,
              (QStringList{QStringLiteral("3 915,00"), QStringLiteral("4 915,00"), QStringLiteral("20 600,00")}));
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(InvarianteScadenziarioTest);
