// A listener on 127.0.0.1: prints its port, then one line per connection and per request it
// receives. The hostile-book check (scripts/tests.d/42-window-hostile-book.sh) expects it to
// hear nothing. Given an answer text, it also answers chat requests as a language-model
// service of the OpenAI kind (/v1/chat/completions), for the screenshots.
import { createServer } from "node:http";

const answer = process.argv[2];
const server = createServer((request, response) => {
  console.log(`request ${request.method} ${request.url}`);
  if (answer !== undefined && request.url === "/v1/chat/completions") {
    response.writeHead(200, { "Content-Type": "application/json" });
    response.end(JSON.stringify({ choices: [{ message: { role: "assistant", content: answer } }] }));
    return;
  }
  response.writeHead(404);
  response.end();
});
server.on("connection", () => console.log("connection"));
server.listen(0, "127.0.0.1", () =>
  console.log(`port ${server.address().port}`),
);
