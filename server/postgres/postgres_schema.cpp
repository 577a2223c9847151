/*
 * Brings a database to the schema this server expects. Migrate checks the encoding, takes an
 * advisory lock, reads the highest recorded version and runs the missing steps in order. ApplyStep
 * commits a step together with its row in morvale_schema, so a failed step leaves no trace and the
 * next start tries it again. The connection must not be inside a transaction when Migrate is
 * called, since the steps open their own.
 */
#include "server/postgres/postgres_schema.h"

#include "server/postgres/postgres_connection.h"

namespace cloudserver {
namespace {

// Step 1: the tree as leaf rows keyed by path in byte order (as SQLite compares them), a
// numeric leaf also under its grandparent, child and own key for the ordered query; the
// accounts; the stored messages.
constexpr const char* STEP_1 = R"SQL(
CREATE TABLE nodes (
    path text COLLATE "C" PRIMARY KEY,
    value text NOT NULL,
    grand text COLLATE "C",
    child text COLLATE "C",
    leaf text COLLATE "C",
    num double precision
);
CREATE INDEX nodes_order ON nodes (grand, leaf, num, child) WHERE num IS NOT NULL;
CREATE TABLE accounts (
    uid text COLLATE "C" PRIMARY KEY,
    refresh_hash text NOT NULL,
    created bigint NOT NULL
);
CREATE TABLE messages (
    id bigserial PRIMARY KEY,
    topic text NOT NULL,
    sender text NOT NULL,
    body text NOT NULL
);
)SQL";

// Step 2: one write as one call (the node's rows replaced, the scalars on its ancestors
// removed, the quota of the owner's node checked first under a lock on that node, so two
// writes of one player cannot both pass it), and the notifications other servers listen
// for: a stored message, a removed account.
constexpr const char* STEP_2 = R"SQL(
CREATE FUNCTION morvale_put(p_path text, p_paths text[], p_values text[], p_grands text[],
                            p_childs text[], p_leafs text[], p_nums double precision[],
                            p_quota_root text, p_quota_max bigint)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    keys text[] := string_to_array(p_path, '/');
    ancestors text[] := '{}';
    used bigint;
BEGIN
    FOR i IN 1 .. coalesce(array_length(keys, 1), 0) - 1 LOOP
        ancestors := ancestors || array_to_string(keys[1:i], '/');
    END LOOP;
    IF p_quota_root IS NOT NULL THEN
        PERFORM pg_advisory_xact_lock(1297503811, hashtext(p_quota_root));
        SELECT coalesce(sum(octet_length(path) + octet_length(value)), 0) INTO used
          FROM nodes
         WHERE (path = p_quota_root OR (path >= p_quota_root || '/' AND path < p_quota_root || '0'))
           AND NOT (path = p_path OR (path >= p_path || '/' AND path < p_path || '0'))
           AND NOT (path = ANY (ancestors));
        used := used + coalesce((
            SELECT sum(octet_length(x.p) + octet_length(x.v))
              FROM unnest(p_paths, p_values) AS x(p, v)
             WHERE x.p = p_quota_root
                OR (x.p >= p_quota_root || '/' AND x.p < p_quota_root || '0')), 0);
        IF used > p_quota_max THEN
            RETURN 1;
        END IF;
    END IF;
    IF p_path = '' THEN
        DELETE FROM nodes;
    ELSE
        DELETE FROM nodes
         WHERE path = p_path OR (path >= p_path || '/' AND path < p_path || '0')
            OR path = ANY (ancestors);
    END IF;
    INSERT INTO nodes (path, value, grand, child, leaf, num)
    SELECT * FROM unnest(p_paths, p_values, p_grands, p_childs, p_leafs, p_nums)
    ON CONFLICT (path) DO UPDATE
       SET value = excluded.value, grand = excluded.grand, child = excluded.child,
           leaf = excluded.leaf, num = excluded.num;
    RETURN 0;
END $$;

CREATE FUNCTION morvale_messages_notify() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_notify('morvale_messages', '');
    RETURN NULL;
END $$;
CREATE TRIGGER messages_notify AFTER INSERT ON messages
    FOR EACH STATEMENT EXECUTE FUNCTION morvale_messages_notify();

CREATE FUNCTION morvale_accounts_notify() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_notify('morvale_accounts', OLD.uid);
    RETURN NULL;
END $$;
CREATE TRIGGER accounts_notify AFTER DELETE ON accounts
    FOR EACH ROW EXECUTE FUNCTION morvale_accounts_notify();
)SQL";

// Step n stands at index n - 1. A step that a database has recorded is not run there again, so an
// edit to it reaches new databases alone; a change for existing ones has to be a further step at
// the end.
constexpr const char* STEPS[] = {STEP_1, STEP_2};
// Adding a step without raising VERSION, or the reverse, stops the build.
static_assert(sizeof(STEPS) / sizeof(STEPS[0]) == PostgresSchema::VERSION);

// Runs one step, with `version` from 1 to VERSION. The step's text holds many statements, which
// Exec can send because they take no parameters.
bool ApplyStep(PostgresConnection& db, int version, std::string& error) {
    if (!db.Exec("BEGIN")) {
        error = db.LastError();
        return false;
    }
    // The chain stops at the first failure, so COMMIT is reached only when both the step and its
    // version row went in.
    const bool applied =
        db.Exec(STEPS[version - 1]) &&
        db.Query("INSERT INTO morvale_schema (version) VALUES ($1)", {std::to_string(version)})
            .ok() &&
        db.Exec("COMMIT");
    if (!applied) {
        // The message is read before ROLLBACK, because the next command on the connection replaces
        // it.
        error = "schema step " + std::to_string(version) + " failed: " + db.LastError();
        db.Exec("ROLLBACK");
    }
    return applied;
}

}  // namespace

int PostgresSchema::Applied(PostgresConnection& db) {
    // An empty table has no maximum, and coalesce turns that NULL into 0. The table itself must
    // exist, or the query fails and the answer is -1.
    const auto result = db.Query("SELECT coalesce(max(version), 0) FROM morvale_schema");
    return result.ok() && result.rows() == 1 ? static_cast<int>(result.Int(0, 0)) : -1;
}

bool PostgresSchema::Migrate(PostgresConnection& db, std::string& error) {
    // The quota in morvale_put sums octet_length, which counts bytes in the server's encoding, so
    // another encoding would give other sums.
    const auto encoding = db.Query("SHOW server_encoding");
    if (!encoding.ok() || encoding.rows() != 1 || encoding.Text(0, 0) != "UTF8") {
        error = "the database's encoding must be UTF8: byte bounds are counted in UTF-8";
        return false;
    }
    // This lock belongs to the session and not to a transaction, so it stays held across the
    // COMMIT of each step.
    const std::string lock = "(" + std::to_string(LOCK_SPACE) + ", 0)";
    // The version table is created under the lock too, because two servers creating it at once can
    // collide despite IF NOT EXISTS.
    if (!db.Exec("SELECT pg_advisory_lock" + lock) ||
        !db.Exec("CREATE TABLE IF NOT EXISTS morvale_schema (version integer PRIMARY KEY, "
                 "applied_at timestamptz NOT NULL DEFAULT now())")) {
        error = "cannot prepare the schema: " + db.LastError();
        return false;
    }
    bool ok = true;
    // Read after the lock is held: a server that had to wait sees the steps the one before it
    // committed and does not repeat them.
    const int applied = Applied(db);
    // Both outcomes leave the database as it is: an unreadable version gives no starting point,
    // and a higher one belongs to a schema these steps do not know.
    if (applied < 0 || applied > VERSION) {
        error = applied < 0 ? "cannot read the schema version: " + db.LastError()
                            : "the database has schema version " + std::to_string(applied) +
                                  ", newer than this server's " + std::to_string(VERSION);
        ok = false;
    }
    // A database at 0 gets steps 1 and 2, one at 1 gets step 2, and one at 2 gets none. A failure
    // ends the loop, since later steps build on earlier ones.
    for (int version = applied + 1; ok && version <= VERSION; ++version)
        ok = ApplyStep(db, version, error);
    // Released after a failed step as well, so that another server waiting for the lock can go on.
    db.Exec("SELECT pg_advisory_unlock" + lock);
    return ok;
}

}  // namespace cloudserver
