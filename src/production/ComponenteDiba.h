#pragma once

#include <QString>

#include <optional>

class DatabaseAzienda;

// One component row of a bill as the tree editor's dialog edits it: read stamped for the window,
// added under the bill's next free number, or rewritten after its stamp check; a component whose
// own bill reaches the bill is refused inside the write's transaction.
class ComponenteDiba
{
public:
    struct Riga
    {
        QString distinta;
        int numero = 0;
        QString componente, unita;
        double quantita = 0;
        double ricarico = 0;
        QString tipoValorizzazione = QStringLiteral("S");
        QString tipoScarico = QStringLiteral("S");
        QString sfrido = QStringLiteral("N");
    };
    enum class Esito { Salvato, Rinunciato, Ciclo, Errore }; // Errore: on the database

    explicit ComponenteDiba(DatabaseAzienda &db)
        : m_db(db)
    {}

    // The row, stamped for the window; nullopt when it is not there (or on an error, then
    // errore() is true).
    std::optional<Riga> carica(const QString &distinta, int numero, qint32 tokenFinestra);
    bool errore() const { return m_errore; }

    // The number a new row of the bill would take now (1 for an item without a bill).
    int prossimoNumero(const QString &distinta);
    // A new row: its number is taken under the hold on the bills, so two editors adding to one
    // bill never meet on a number; `riga.numero` gets it.
    [[nodiscard]] Esito aggiungi(Riga &riga, qint32 tokenFinestra, QString *ciclo = nullptr);
    // The row read with carica(), rewritten: another window's change since is asked first.
    [[nodiscard]] Esito modifica(const Riga &riga, qint32 tokenFinestra, QString *ciclo = nullptr);

private:
    bool verificaCiclo(const Riga &riga, QString *ciclo);

    DatabaseAzienda &m_db;
    bool m_errore = false;
};
