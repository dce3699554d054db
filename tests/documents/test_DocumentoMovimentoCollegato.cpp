/*
 * Checks that saving a sales document also writes a linked stock movement, and that both are
 * stored together or not at all. The fixture sets up the two reasons, builds a three-row DDT and
 * reads movement rows back as text. The test first inspects the proposed movement without saving,
 * then repeats the save on fresh documents with a later statement failing each time. The first
 * save that meets no failure is checked in the database, then reloaded and saved once more.
 */
#include "ProvaDocumenti.h"

#include "core/db/DialettoSql.h"
#include "documents/MovimentoCollegatoDocumento.h"

namespace {

// Causal 001 (sale to a customer, unloads deposit 000001) asks for a linked movement under
// reason 020, which loads the counterpart deposit 000002.
class DocumentoCollegatoTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // A return or fatal failure inside the base SetUp leaves only that function, so the
        // outcome is tested here before any statement runs on the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The plus on the loads is what the final check on deposit 000002 sees as a quantity of 3,
        // and the N comes back as the proposal's tipoCliFor.
        causale(QStringLiteral("020"), QStringLiteral("N"), {{"Qta Carichi", "+"}});
        esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Movimento Collegato\" = 1, \"Causale Collegata\" "
                              "= '020', \"Deposito Controparte\" = '000002' WHERE \"Codice Causale\" = '001'"));
    }

    std::unique_ptr<DocumentoVendita> ddt()
    {
        auto d = documento(QStringLiteral("DDT"));
        EXPECT_EQ(d->applicaCausale(QStringLiteral("001")).stato, EsitoCausale::Accettata);
        EXPECT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        d->testata().data = QDate(2025, 3, 4);
        RigaDocumento r = riga(QStringLiteral("ART1"), 3, 10);
        r.sconto1 = 10;
        r.sconto2 = 5;
        r.lotto = QStringLiteral("L7");
        EXPECT_TRUE(d->inserisciRiga(r));
        // A row with no quantity, price or VAT code still has to reach the linked movement, with
        // amount and price zero, so the row numbers stay 0, 1, 2.
        EXPECT_TRUE(d->inserisciRiga(riga(QStringLiteral("-D"), 0, 0, QString())));
        EXPECT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART2"), 2, 4)));
        // Number 0 finds no stored document, so the rows entered above stay and the number is read
        // from the header only after the save.
        EXPECT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
        return d;
    }

    QStringList righeCollegate(qint32 numero)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero Riga\", \"Tipo documento\", \"Causale Magazzino\", "
                                            "\"Deposito\", \"Codice Articolo\", \"IMPORTO\", \"Prezzo Unitario\", "
                                            "\"Lotto\", \"Numero\", \"Data Registrazione\" FROM \"Movimenti "
                                            "Magazzino\" WHERE \"Numero Movimento\" = ? ORDER BY 1"),
                             {numero}));
        // An empty lot leaves two spaces in a row in the text, and the expected strings repeat
        // them.
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
                     .arg(q.valore(0).toInt())
                     .arg(q.valore(1).toString(), q.valore(2).toString(), q.valore(3).toString(), q.valore(4).toString())
                     .arg(Valuta::daDb(q.valore(5)).testo(2))
                     .arg(q.valore(6).toDouble())
                     .arg(q.valore(7).toString().trimmed())
                     .arg(q.valore(8).toLongLong())
                     .arg(DialettoSql::dataDaDb(q.valore(9)).date().toString(Qt::ISODate));
        return r;
    }

    int conta(const QString &sql, const QVariantList &valori = {})
    {
        Query q(db);
        // A failed query or an empty result gives -1, which no expected count can match.
        return q.esegui(sql, valori) && q.next() ? q.valore(0).toInt() : -1;
    }
};

// A new DDT with the linked movement its window was answered with: failing any statement of
// the save writes nothing; the save that goes through writes the document and its linked
// movement (price 10, quantity 3, discounts 10 and 5: 25.65 at 8.55) and links every row.
TEST_P(DocumentoCollegatoTest, NuovoDocumentoEIlSuoCollegatoTuttoONiente)
{
    {
        auto d = ddt();
        const auto p = MovimentoCollegatoDaDocumento(db, d->documento());
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->causale, QStringLiteral("020"));
        EXPECT_EQ(p->deposito, QStringLiteral("000002"));
        EXPECT_EQ(p->tipoCliFor, QStringLiteral("N"));
        EXPECT_EQ(p->dataDocumento, QDate(2025, 3, 4));
        ASSERT_EQ(p->righe.size(), 3);
        EXPECT_DOUBLE_EQ(p->righe.at(0).sconto2, 5);
        EXPECT_EQ(p->righe.at(0).importo(), Valuta::daDouble(25.65));
    }
    bool riuscito = false;
    // If a save runs k statements, rounds 1 to k each fail one of them and round k + 1 goes
    // through. Each round needs its own document, since a failed save may have touched the
    // previous one.
    for (int n = 1; n < 2000 && !riuscito; ++n) {
        auto d = ddt();
        // The proposal is made before the fault is set, so its own reads are not counted as
        // statements of the save.
        d->impostaMovimentoCollegato(MovimentoCollegatoDaDocumento(db, d->documento()));
        const QStringList prima = istantanea();
        int contate = 0;
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        riuscito = d->salva();
        // Cleared before the next snapshot, whose queries would otherwise be counted too.
        ImpostaGuastoDiProva({});
        // Reaching n means the fault was really raised; a lower count means the save ended before
        // statement n.
        if (contate >= n) {
            ASSERT_FALSE(riuscito) << "statement " << n << " failed and the save went through";
            ASSERT_EQ(istantanea(), prima) << "statement " << n;
            continue;
        }
        ASSERT_TRUE(riuscito);
        const auto &t = d->testata();
        ASSERT_GT(t.numeroMovimentoCollegato, t.numeroMovimento);
        const QString numero = QString::number(t.numero);
        EXPECT_EQ(righeCollegate(t.numeroMovimentoCollegato).join(u'/').toStdString(),
                  (QStringList{QStringLiteral("0 M 020 000002 ART1 25.65 8.55 L7 %1 2025-03-04").arg(numero),
                               QStringLiteral("1 M 020 000002 -D 0.00 0  %1 2025-03-04").arg(numero),
                               QStringLiteral("2 M 020 000002 ART2 8.00 4  %1 2025-03-04").arg(numero)})
                      .join(u'/')
                      .toStdString());
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? "
                                       "AND \"NumeroMovimentoColl\" = ?"),
                        {t.numeroMovimento, t.numeroMovimentoCollegato}),
                  3);
        // A quantity of exactly 3 also shows that none of the rolled back rounds left its load
        // behind.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Contabile Articoli\" WHERE \"Deposito\" = '000002' "
                                       "AND \"Codice Articolo\" = 'ART1' AND \"Quantità Carichi\" = 3")),
                  1);
        // The stored document saved again: no second linked movement, the link kept.
        DocumentoVendita l(db, QStringLiteral("DDT"), 7);
        ASSERT_EQ(l.carica(t.numero, t.serie), DocumentoVendita::EsitoCaricamento::Caricato);
        l.impostaMovimentoCollegato(MovimentoCollegatoDaDocumento(db, l.documento()));
        ASSERT_TRUE(l.salva());
        // Two distinct numbers are the document's own movement and the linked one; a second linked
        // movement would make three.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT \"Numero Movimento\") FROM \"Movimenti Magazzino\"")), 2);
        EXPECT_EQ(conta(QStringLiteral(
                            "SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"NumeroMovimentoColl\" = ?"),
                        {t.numeroMovimentoCollegato}),
                  3);
    }
    // Fails if the loop reaches its limit without one complete save, in which case none of the
    // checks on stored data ran.
    EXPECT_TRUE(riuscito);
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(DocumentoCollegatoTest);
