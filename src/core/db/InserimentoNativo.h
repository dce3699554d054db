#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <memory>
#include <vector>

class DatabaseAzienda;
class IstruzioneNativa;

// Rows appended to one SQLite table through multi-row INSERTs run straight on the engine, with
// the same calls as CopiaPostgres: a block of rows costs one statement where single INSERTs
// cost one each; the statements are kept with the connection for the next writer of the same
// rows. Inside the caller's transaction, which a failure must end: a block refused by the
// engine may leave its first rows until the rollback. A value left out of a row is bound as
// Null, which is what an INSERT naming fewer columns leaves where the column has no default.
//
//   InserimentoNativo ins(db, "Contabile Articoli Bak", {"ClientName", "Deposito", ...});
//   ins.testo(postazione); ins.numero(q); ...; ins.fineRiga();  // per row
//   if (!ins.chiudi()) ...                                       // writes the rest
class InserimentoNativo
{
public:
    InserimentoNativo(DatabaseAzienda &db, const QString &tabella, const QStringList &colonne);
    ~InserimentoNativo();
    InserimentoNativo(const InserimentoNativo &) = delete;
    InserimentoNativo &operator=(const InserimentoNativo &) = delete;

    void nullo();
    void intero(qint64 v);
    void numero(double v);
    void testo(QStringView v); // a Null QString writes Null
    // A text already in UTF-8: copied (a Null view writes Null), or, for the same text on many
    // rows, shared with the caller's array without a copy (a Null array writes Null).
    void utf8(QByteArrayView v);
    void utf8Condiviso(const QByteArray &v);
    // Any value as Query binds it: dates, booleans and Valuta converted for the engine.
    void valore(const QVariant &v);
    void fineRiga();

    // Writes the rows still held; false when any block failed (the error is on the database).
    [[nodiscard]] bool chiudi();
    qint64 righe() const { return m_righe; }

private:
    struct Valore
    {
        enum Tipo : quint8 { Nullo, Intero, Numero, Testo, Altro } tipo = Nullo;
        qint64 intero = 0;
        double numero = 0;
        QByteArray testo;
        QVariant altro;
    };
    Valore &prossimo();
    bool scrivi();

    DatabaseAzienda &m_db;
    QString m_tabella;
    QStringList m_colonne;
    int m_righePerBlocco = 1;
    std::vector<Valore> m_valori; // the block being filled, row after row
    // A full block's statement: its text made and the kept statement found once per writer.
    QString m_testoPieno;
    std::shared_ptr<IstruzioneNativa> m_pieno;
    size_t m_usati = 0;
    int m_campo = 0;
    qint64 m_righe = 0;
    bool m_fallita = false;
};
