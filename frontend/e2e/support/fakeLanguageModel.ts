// A fake language-model service of the OpenAI kind on 127.0.0.1: answers every chat request
// with a fixed text and records what it was sent. Also serves as a listener that must hear
// nothing (`requests` stays empty).
import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";

export interface RecordedRequest {
  method: string;
  url: string;
  body: string;
}

export interface FakeService {
  /** The address to configure as the service's base, e.g. http://127.0.0.1:PORT/v1. */
  baseUrl: string;
  port: number;
  requests: RecordedRequest[];
  close(): Promise<void>;
}

function bodyOf(request: IncomingMessage): Promise<string> {
  return new Promise((resolve) => {
    const chunks: Buffer[] = [];
    request.on("data", (chunk: Buffer) => chunks.push(chunk));
    request.on("end", () => resolve(Buffer.concat(chunks).toString("utf8")));
  });
}

export async function startFakeLanguageModel(answer: string): Promise<FakeService> {
  const requests: RecordedRequest[] = [];
  const server: Server = createServer((request, response) => void answerRequest(request, response));
  async function answerRequest(request: IncomingMessage, response: ServerResponse) {
    const body = await bodyOf(request);
    requests.push({ method: request.method ?? "", url: request.url ?? "", body });
    if (request.method === "POST" && request.url === "/v1/chat/completions") {
      response.writeHead(200, { "Content-Type": "application/json" });
      response.end(
        JSON.stringify({
          id: "chatcmpl-fake",
          object: "chat.completion",
          choices: [{ index: 0, message: { role: "assistant", content: answer } }],
        }),
      );
      return;
    }
    response.writeHead(404);
    response.end();
  }
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const port = (server.address() as AddressInfo).port;
  return {
    baseUrl: `http://127.0.0.1:${port}/v1`,
    port,
    requests,
    close: () =>
      new Promise((resolve) => {
        // A browser may hold a connection open (it preconnects to a link under the pointer).
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
