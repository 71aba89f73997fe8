// A listener on 127.0.0.1 that must hear nothing: prints its port, then one line per
// connection and per request it receives. Used by scripts/tests.d/42-window-hostile-book.sh.
import { createServer } from "node:http";

const server = createServer((request, response) => {
  console.log(`request ${request.method} ${request.url}`);
  response.writeHead(404);
  response.end();
});
server.on("connection", () => console.log("connection"));
server.listen(0, "127.0.0.1", () =>
  console.log(`port ${server.address().port}`),
);
