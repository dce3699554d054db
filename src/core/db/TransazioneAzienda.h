#pragma once

class DatabaseAzienda;

// Every write runs inside one of these: the constructor begins (or joins the transaction
// already open), the destructor rolls back unless commit() ran. A joined guard that ends
// uncommitted makes the whole transaction roll back: the outer commit() then returns false.
class TransazioneAzienda
{
public:
    explicit TransazioneAzienda(DatabaseAzienda &db);
    ~TransazioneAzienda();
    TransazioneAzienda(const TransazioneAzienda &) = delete;
    TransazioneAzienda &operator=(const TransazioneAzienda &) = delete;

    bool valida() const { return m_valida; } // false when BEGIN failed
    [[nodiscard]] bool commit();

private:
    DatabaseAzienda &m_db;
    bool m_proprietaria = false;
    bool m_valida = false;
    bool m_chiusa = false;
};
