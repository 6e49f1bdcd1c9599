// SPDX-License-Identifier: MIT
// The position in a keyed file and reading from it: NEXT and PREVIOUS step
// through key order (or record order) with a statement per direction that
// is kept open while the position is its own; GET reads by pointer or key.
#include "keyedfile_impl.h"

namespace dk {

using keyed::Bound;
using keyed::BoundKind;
using keyed::Entry;
using keyed::Val;

void KeyedFile::Impl::resetStreams() {
    streams[0].reset();
    streams[1].reset();
}

void KeyedFile::Impl::setPosition(int o, Bound f, Bound b) {
    order = o;
    fwd = std::move(f);
    bwd = std::move(b);
    moved();
}

void KeyedFile::Impl::openStream(int d) {
    keyed::Stream& st = streams[d];
    st.reset();
    st.withMemo = hasMemo() && !knowsMemos();
    const std::size_t set = st.withMemo ? 0 : 1;
    const Bound& b = d == 0 ? fwd : bwd;
    const int base = d == 0 ? keyed::FwdAll : keyed::BwdAll;
    auto use = [&](int kind, const std::vector<Val>* vals, const std::int64_t* pos) {
        sql::Statement s(db, kept->streams[set][std::size_t(order)][std::size_t(kind)],
                         schema.streamSql[set][std::size_t(order)][std::size_t(kind)]);
        int n = 1;
        if (vals)
            for (const Val& v : *vals) keyed::bind(s, n++, v);
        if (pos) s.bind(n, *pos);
        st.phases[std::size_t(st.n++)] = std::move(s);
    };
    const bool byKey = order != schema.recordOrder();
    switch (b.kind) {
    case BoundKind::Open: use(base + 0, nullptr, nullptr); break;
    case BoundKind::Closed: break;
    case BoundKind::Exclusive:
    case BoundKind::Inclusive: {
        int same = base + (b.kind == BoundKind::Exclusive ? 1 : 2);
        use(same, byKey ? &b.at.vals : nullptr, &b.at.pos);
        if (byKey) use(base + 3, &b.at.vals, nullptr);
        break;
    }
    case BoundKind::Value:
        if (byKey)
            use(base + 4, &b.at.vals, nullptr);
        else
            use(base + 0, nullptr, nullptr);
        break;
    }
    st.posVersion = posVersion;
    st.gen = gen;
}

// The next row in direction d (0 forward, 1 backward), left in the stream
// for the caller to take.
KeyedFile::Impl::Fetch KeyedFile::Impl::fetch(int d, sql::Statement** row) {
    keyed::Stream& st = streams[d];
    try {
        if (st.posVersion != posVersion || st.gen != gen) openStream(d);
        while (st.cur < st.n) {
            sql::Statement& s = st.phases[std::size_t(st.cur)];
            if (st.peeked || s.step()) {
                st.peeked = true;
                *row = &s;
                return Fetch::Row;
            }
            ++st.cur;
        }
        return Fetch::None;
    } catch (const sql::Error& e) {
        st.reset();
        fail(e);
        return Fetch::Error;
    }
}

// Takes the fetched row: the position is now on its entry. (The entry is
// read into the bounds' own storage, which a pass then reuses row by row.)
void KeyedFile::Impl::take(int d, const sql::Statement& row) {
    fwd.kind = BoundKind::Exclusive;
    codec.entryOf(row, order, fwd.at);
    bwd.kind = BoundKind::Exclusive;
    bwd.at = fwd.at;
    moved();
    keyed::Stream& st = streams[d];
    st.peeked = false;
    st.posVersion = posVersion;
    // The other direction's stream no longer fits. A long pass goes on
    // without the memo in its rows once the positions that have one are
    // known.
    if (st.withMemo && ++st.taken == kPassRows && !knowsMemos()) {
        try {
            learnMemos();
            st.posVersion = ~0ull;
        } catch (const sql::Error&) {
            forgetMemos();  // the pass goes on as it was
        }
    }
}

// Nothing further in direction d: the position is past that end.
void KeyedFile::Impl::ranOut(int d) {
    if (d == 0) {
        fwd = Bound{BoundKind::Closed, {}};
        bwd = Bound{BoundKind::Open, {}};
    } else {
        bwd = Bound{BoundKind::Closed, {}};
        fwd = Bound{BoundKind::Open, {}};
    }
    moved();
    streams[d].posVersion = posVersion;
}

// One step in direction d; reads into the buffer when load.
void KeyedFile::Impl::step(int d, bool load) {
    if (!open) {
        setError(err::FileNotOpen);
        return;
    }
    sql::Statement* row = nullptr;
    switch (fetch(d, &row)) {
    case Fetch::Error: return;
    case Fetch::None:
        ranOut(d);
        setError(err::RecordNotAvailable);
        return;
    case Fetch::Row:
        if (load) {
            codec.loadRecord(*row);
            current = long(row->int64(0));
            if (!streams[d].withMemo && hasMemo() && !attempt([&] {
                    readMemo(current);
                    return true;
                }))
                return;  // the row stays, to be read again
        }
        take(d, *row);
        clearError();
        return;
    }
}

// ---- The memo apart from the record ----------------------------------------

bool KeyedFile::Impl::knowsMemos() const { return memosLearnt && db.totalChanges() == changesSeen; }

// Learnt and kept only outside a transaction: one rolled back later would
// undo changes that SQLite's count of changed rows still holds.
void KeyedFile::Impl::learnMemos() {
    forgetMemos();
    if (db.inTransaction()) return;
    keyed::OnePass pass(db);
    // Positions are below the highest record's; one far beyond any file
    // (put there by hand) is not worth the memory.
    constexpr std::int64_t kMostPositions = std::int64_t(1) << 24;
    const std::int64_t last = queryInt("SELECT coalesce(max(pos), 0) FROM memo");
    if (last >= kMostPositions) return;
    std::vector<bool> at(std::size_t(last) + 1);
    sql::Statement s(db, "SELECT pos FROM memo");
    while (s.step())
        if (const std::int64_t p = s.int64(0); p >= 0 && p <= last) at[std::size_t(p)] = true;
    memoAt = std::move(at);
    memosLearnt = true;
    changesSeen = db.totalChanges();
}

void KeyedFile::Impl::forgetMemos() {
    memoAt = std::vector<bool>();
    memosLearnt = false;
}

void KeyedFile::Impl::readMemo(std::int64_t pos) {
    if (pos < 0 || std::size_t(pos) >= memoAt.size() || !memoAt[std::size_t(pos)]) return;  // blank already
    sql::Statement s(db, kept->memoGet, schema.memoSelectSql);
    s.bind(1, pos);
    if (s.step()) keyed::Codec::loadString(s, 0, codec.memo, def.memoWidth);
}

void KeyedFile::Impl::wroteMemo(bool known, std::int64_t pos, bool has) {
    if (!known || db.inTransaction()) return forgetMemos();
    if (pos >= 0 && has && std::size_t(pos) >= memoAt.size()) memoAt.resize(std::size_t(pos) + 1);
    if (pos >= 0 && std::size_t(pos) < memoAt.size()) memoAt[std::size_t(pos)] = has;
    changesSeen = db.totalChanges();
}

bool KeyedFile::Impl::atEnd(int d) {
    if (!open) {
        setError(err::FileNotOpen);
        return true;
    }
    sql::Statement* row = nullptr;
    Fetch f = fetch(d, &row);
    if (f == Fetch::Error) return true;
    clearError();
    return f == Fetch::None;
}

// ---- Reading by pointer and by key ----------------------------------------

void KeyedFile::Impl::getPos(long pointer) {
    if (!open) {
        setError(err::FileNotOpen);
        return;
    }
    current = 0;
    if (pointer <= 0) {
        setError(err::RecordNotFound);
        return;
    }
    attempt([&] {
        sql::Statement s(db, kept->getByPos, schema.getByPosSql);
        s.bind(1, std::int64_t(pointer));
        readOne(s);
        return true;
    });
}

void KeyedFile::Impl::getKey(int key) {
    if (!open) {
        setError(err::FileNotOpen);
        return;
    }
    current = 0;
    attempt([&] {
        sql::Statement s(db, kept->getByKey[std::size_t(key)], schema.getByKeySql[std::size_t(key)]);
        int n = 1;
        for (const Val& v : codec.keyValue(key)) keyed::bind(s, n++, v);
        readOne(s);
        return true;
    });
}

void KeyedFile::Impl::readOne(sql::Statement& s) {
    if (s.step()) {
        codec.loadRecord(s);
        current = long(s.int64(0));
        clearError();
    } else {
        setError(err::RecordNotFound);
    }
}

}  // namespace dk
